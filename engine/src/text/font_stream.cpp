#include "engine/src/text/font_stream.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYSTEM_H

#include "engine/src/base/file.h"

namespace engine {

std::unique_ptr<FontStream> FontStream::open(const std::string& utf8Path) {
  std::unique_ptr<FontStream> stream(new FontStream());
  stream->_file = openFile(utf8Path, "rb");
  if (!stream->_file) return nullptr;
  if (std::fseek(stream->_file, 0, SEEK_END) != 0) return nullptr;
  long size = std::ftell(stream->_file);
  if (size <= 0) return nullptr;
  stream->_record = std::make_unique<FT_StreamRec>();
  FT_StreamRec& r = *stream->_record;
  r.size = static_cast<unsigned long>(size);
  r.pos = 0;
  r.descriptor.pointer = stream.get();
  r.read = &FontStream::_read;
  r.close = [](FT_Stream) {};  // the file is ours to close
  return stream;
}

FontStream::~FontStream() {
  if (_file) std::fclose(_file);
}

unsigned long FontStream::_read(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                                unsigned long count) {
  auto* self = static_cast<FontStream*>(stream->descriptor.pointer);
  // A zero count is a seek, which reports failure with a non-zero result.
  if (std::fseek(self->_file, static_cast<long>(offset), SEEK_SET) != 0) return count == 0 ? 1 : 0;
  if (count == 0) return 0;
  return static_cast<unsigned long>(std::fread(buffer, 1, count, self->_file));
}

}  // namespace engine
