#pragma once

#include <cstdio>
#include <memory>
#include <string>

struct FT_StreamRec_;

namespace engine {

// A font file open for FreeType to read from, by our own file functions: FreeType's would take a
// narrow path in the ANSI code page on Windows. Only the parts FreeType asks for are read.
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
  static unsigned long _read(FT_StreamRec_* stream, unsigned long offset, unsigned char* buffer,
                             unsigned long count);

  std::FILE* _file = nullptr;
  std::unique_ptr<FT_StreamRec_> _record;
};

}  // namespace engine
