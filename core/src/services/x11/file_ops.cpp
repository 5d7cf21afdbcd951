#include "core/src/services/file_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace korvel::file_ops {
namespace {

std::string describe(const std::string& what, const std::string& path, int error) {
  return what + " " + path + ": " + std::strerror(error);
}

Result writeAll(int fd, const std::string& bytes, const std::string& path) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Result::failure(describe("cannot write", path, errno));
    }
    done += static_cast<size_t>(n);
  }
  return {};
}

// After a rename the directory entry itself must reach the disk, or a power cut could bring the
// old file back.
void syncParentFolder(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

ReadResult readFile(const std::string& path) {
  ReadResult result;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    result.status = errno == ENOENT ? ReadStatus::kMissing : ReadStatus::kFailed;
    result.error = describe("cannot open", path, errno);
    return result;
  }
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      result.status = ReadStatus::kFailed;
      result.error = describe("cannot read", path, errno);
      result.bytes.clear();
      break;
    }
    result.bytes.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return result;
}

Result createDirectories(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  if (error) return Result::failure("cannot create folder " + path + ": " + error.message());
  if (!std::filesystem::is_directory(path, error)) {
    return Result::failure("not a folder: " + path);
  }
  return {};
}

Result writeFileDurably(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return Result::failure(describe("cannot create", path, errno));
  Result result = writeAll(fd, bytes, path);
  if (result.ok && ::fsync(fd) != 0)
    result = Result::failure(describe("cannot flush", path, errno));
  if (::close(fd) != 0 && result.ok)
    result = Result::failure(describe("cannot close", path, errno));
  return result;
}

Result replaceFile(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) {
    return Result::failure(describe("cannot rename onto", to, errno));
  }
  syncParentFolder(to);
  return {};
}

Result removeFile(const std::string& path) {
  if (::unlink(path.c_str()) != 0) return Result::failure(describe("cannot delete", path, errno));
  return {};
}

bool exists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

}  // namespace korvel::file_ops
