#pragma once

#include <string>

namespace engine {

// One face of an installed font file, as the system's font list describes it.
struct FontFaceInfo {
  std::string path;  // UTF-8
  int index = 0;     // face within a collection file
  std::string family;
  int weight = 400;  // 100-900
  bool italic = false;
  int stretch = 5;  // 1 (ultra-condensed) to 9 (ultra-expanded); 5 is normal
};

}  // namespace engine
