/*
 * The POSIX side of file access: plain fopen, read-only mappings, and the executable's folder as
 * Linux's /proc tells it.
 */
#include "engine/src/base/file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

namespace engine {

std::FILE* openFile(const std::string& utf8Path, const char* mode) {
  return std::fopen(utf8Path.c_str(), mode);
}

std::unique_ptr<MappedFile> MappedFile::open(const std::string& utf8Path) {
  const int fd = ::open(utf8Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info {};
  void* mapped = MAP_FAILED;
  // Only regular files that have content are mapped, as mmap refuses a length of zero. In the
  // other cases `mapped` stays MAP_FAILED, and the descriptor is still closed below.
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    mapped = mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  }
  ::close(fd);  // the mapping keeps the file
  if (mapped == MAP_FAILED) return nullptr;
  return std::unique_ptr<MappedFile>(
      new MappedFile(static_cast<const unsigned char*>(mapped), static_cast<size_t>(info.st_size)));
}

MappedFile::~MappedFile() { munmap(const_cast<unsigned char*>(_data), _size); }

std::string executableDirectory() {
  char buffer[PATH_MAX];
  // readlink adds no terminating zero, so the string is built from the returned length.
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return ".";
  std::string path(buffer, static_cast<size_t>(n));
  size_t slash = path.rfind('/');
  // A program at "/opt/app" gives "/opt"; for one at "/app" the slash itself is kept, as an empty
  // string would name no folder.
  return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace engine
