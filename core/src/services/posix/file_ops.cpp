/*
 * Reads, writes and moves whole files with POSIX calls, turning system errors into a status or a
 * message. To replace a file without exposing half-written content, two calls must come in order:
 * writeFileDurably under a temporary name, then replaceFile onto the real one. Both names must lie
 * on the same file system, because rename cannot cross from one to another. The functions share no
 * state, and each descriptor is closed in the function that opened it.
 */
#include "core/src/services/file_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdio.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace korvel::file_ops {
namespace {

std::string describe(const std::string& what, const std::string& path, int error) {
  return what + " " + path + ": " + std::strerror(error);
}

// write may accept only part of the data: if 4 of 10 bytes go out, the next round starts at offset
// 4 with 6 left.
Result writeAll(int fd, const std::string& bytes, const std::string& path) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      // A signal arrived before anything was written, so the same range is tried again.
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
  // A bare file name has an empty parent path, which open would reject; "." stands for the current
  // folder.
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The rename has already happened by now, so a failed sync is not reported as a failed move.
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

ReadResult readFile(const std::string& path, const ReadOptions& options) {
  ReadResult result;
  const auto unavailable = [&](const std::string& why) {
    result.status = ReadStatus::kUnavailable;
    result.error = why;
    return result;
  };
  // Look before opening: opening a device can have effects of its own.
  struct stat info;
  // lstat describes the link itself and stat its target, so the link test below can only match
  // when followLinks is false.
  const int looked =
      options.followLinks ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info);
  if (looked != 0) {
    // A missing file has its own status because the settings store then starts empty and may
    // write, while kUnavailable makes it keep to memory.
    if (errno == ENOENT) {
      result.status = ReadStatus::kMissing;
      result.error = describe("cannot open", path, errno);
      return result;
    }
    return unavailable(describe("cannot look at", path, errno));
  }
  if (S_ISLNK(info.st_mode)) return unavailable(path + " is a link, which is not followed here");
  if (!S_ISREG(info.st_mode)) return unavailable(path + " is not a regular file");

  // Without blocking (a FIFO swapped in meanwhile would wait for a writer forever) and checked
  // again on what was really opened.
  const int fd = ::open(path.c_str(),
                        O_RDONLY | O_NONBLOCK | O_CLOEXEC | (options.followLinks ? 0 : O_NOFOLLOW));
  if (fd < 0) {
    if (errno == ENOENT) {
      result.status = ReadStatus::kMissing;
      result.error = describe("cannot open", path, errno);
      return result;
    }
    return unavailable(describe("cannot open", path, errno));
  }
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return unavailable(path + " is not a regular file");
  }
  // The default limit is the largest size_t, which in practice means no limit.
  if (static_cast<unsigned long long>(info.st_size) > options.limit) {
    ::close(fd);
    result.status = ReadStatus::kTooLarge;
    result.error = path + " is larger than " + std::to_string(options.limit) + " bytes";
    return result;
  }
  result.bytes.reserve(static_cast<size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      // Saved first, because close may overwrite errno.
      const int error = errno;
      ::close(fd);
      result.bytes.clear();
      return unavailable(describe("cannot read", path, error));
    }
    result.bytes.append(buffer, static_cast<size_t>(n));
    // Checked after every chunk, so a growing file can exceed the limit in memory by at most one
    // buffer of 65536 bytes.
    if (result.bytes.size() > options.limit) {
      // Grew while being read.
      ::close(fd);
      result.bytes.clear();
      result.status = ReadStatus::kTooLarge;
      result.error = path + " is larger than " + std::to_string(options.limit) + " bytes";
      return result;
    }
  }
  ::close(fd);
  return result;
}

std::string resolveLinks(const std::string& path) {
  std::filesystem::path current = path;
  // The system's own limit on a chain of links.
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code error;
    // A path that does not exist also ends the loop, so a dangling link yields the name of its
    // absent target. After 40 hops the path reached so far is returned.
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(current, error)) || error) {
      break;
    }
    const std::filesystem::path target = std::filesystem::read_symlink(current, error);
    if (error) break;
    // A relative target counts from the link's own folder: /a/s.json pointing to ../b/s.json
    // becomes /a/../b/s.json.
    current = target.is_absolute() ? target : current.parent_path() / target;
  }
  return current.string();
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
  // Truncation destroys the old content before the first byte is written, so a failure later on
  // leaves an empty or partial file.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return Result::failure(describe("cannot create", path, errno));
  Result result = writeAll(fd, bytes, path);
  // Flushing makes sense only after a complete write. The descriptor is closed in either case, and
  // the earliest error is the one reported.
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

Result moveWithoutReplacing(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
    // These two codes mean the flag or the call is not supported, so the fallback is tried; other
    // errors are final.
    if (errno != EINVAL && errno != ENOSYS) {
      Result result = Result::failure(describe("cannot move to", to, errno));
      result.alreadyExists = errno == EEXIST;
      return result;
    }
    // A file system without the flag: a second name, then the first one goes.
    if (::link(from.c_str(), to.c_str()) != 0) {
      // link also refuses an existing target with EEXIST, so the fallback keeps the promise not to
      // replace anything.
      Result result = Result::failure(describe("cannot move to", to, errno));
      result.alreadyExists = errno == EEXIST;
      return result;
    }
    ::unlink(from.c_str());
  }
  syncParentFolder(to);
  return {};
}

// Deleting a file that is not there counts as a failure, and a symbolic link is removed itself,
// not its target.
Result removeFile(const std::string& path) {
  if (::unlink(path.c_str()) != 0) return Result::failure(describe("cannot delete", path, errno));
  return {};
}

bool exists(const std::string& path) {
  struct stat info;
  // stat follows links, so a dangling link reads as absent, as does a path that cannot be
  // examined.
  return ::stat(path.c_str(), &info) == 0;
}

}  // namespace korvel::file_ops
