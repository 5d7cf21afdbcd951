#pragma once

#include <memory>
#include <string>

#include "engine/src/base/file.h"

struct FT_StreamRec_;

namespace engine {

// A font file for FreeType, mapped into memory by our own file functions (FreeType's would take
// a narrow path in the ANSI code page on Windows). FreeType reads its tables straight from the
// mapping: no system call per read, and only the pages it touches are read from the disk.
class FontStream {
 public:
  static std::unique_ptr<FontStream> open(const std::string& utf8Path);
  ~FontStream();
  FontStream(const FontStream&) = delete;
  FontStream& operator=(const FontStream&) = delete;

  // For FT_Open_Args; lives as long as this object.
  FT_StreamRec_* record() { return _record.get(); }

 private:
  FontStream() = default;

  std::unique_ptr<MappedFile> _file;
  std::unique_ptr<FT_StreamRec_> _record;
};

}  // namespace engine
