#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace engine {

// fopen for a UTF-8 path. On Windows the narrow functions take the ANSI code page, so the path
// goes through the wide ones there.
std::FILE* openFile(const std::string& utf8Path, const char* mode);

// The whole file, or nothing when it cannot be read.
std::optional<std::string> readFile(const std::string& utf8Path);

// A file's bytes mapped read-only into memory: pages are read when first touched and shared
// with every other process that maps the file, and reading them costs no system call.
class MappedFile {
 public:
  // Nothing when the file cannot be opened or mapped, or is empty.
  static std::unique_ptr<MappedFile> open(const std::string& utf8Path);
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  const unsigned char* data() const { return _data; }
  size_t size() const { return _size; }

 private:
  MappedFile(const unsigned char* data, size_t size) : _data(data), _size(size) {}
  const unsigned char* _data;
  size_t _size;
};

// The folder of the running executable, UTF-8, without a trailing separator.
std::string executableDirectory();

}  // namespace engine
