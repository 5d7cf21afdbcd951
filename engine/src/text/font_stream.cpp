#include "engine/src/text/font_stream.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYSTEM_H

namespace engine {

std::unique_ptr<FontStream> FontStream::open(const std::string& utf8Path) {
  std::unique_ptr<FontStream> stream(new FontStream());
  stream->_file = MappedFile::open(utf8Path);
  if (!stream->_file) return nullptr;
  stream->_record = std::make_unique<FT_StreamRec>();
  FT_StreamRec& r = *stream->_record;
  // A stream with a base and no read function is one in memory.
  r.base = const_cast<unsigned char*>(stream->_file->data());
  r.size = static_cast<unsigned long>(stream->_file->size());
  r.pos = 0;
  r.read = nullptr;
  r.close = [](FT_Stream) {};  // the mapping is ours to release
  return stream;
}

FontStream::~FontStream() = default;

}  // namespace engine
