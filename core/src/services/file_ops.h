#pragma once

// The few file operations of the settings store, each durable where the platform allows, with
// paths as UTF-8 text. Failures come back as a description; nothing here throws.

#include <cstddef>
#include <optional>
#include <string>

namespace korvel::file_ops {

struct Result {
  bool ok = true;
  std::string error;           // when !ok: what failed, with the system's reason
  bool alreadyExists = false;  // when !ok: the target was there and was left alone
  static Result failure(std::string message) { return {false, std::move(message), false}; }
};

enum class ReadStatus {
  kOk,
  kMissing,
  // Not readable at this moment (no permission, held by another program, not a regular file, a
  // refused link): nothing says the content is bad, so it must be left alone.
  kUnavailable,
  // Larger than the limit asked for.
  kTooLarge,
};

struct ReadResult {
  ReadStatus status = ReadStatus::kOk;
  std::string bytes;
  std::string error;
};

struct ReadOptions {
  size_t limit = static_cast<size_t>(-1);
  // False where another user might have planted a link: a link is then not read.
  bool followLinks = true;
};

// Reads a regular file whole. Never blocks on a pipe or device and never reads one.
ReadResult readFile(const std::string& path, const ReadOptions& options = {});

// The file that `path` finally names when it is a symbolic link (a chain is followed); `path`
// itself otherwise. Writing there keeps the link.
std::string resolveLinks(const std::string& path);

// Creates the folder and any missing parents.
Result createDirectories(const std::string& path);

// Writes `bytes` to `path` (created or truncated), flushes it to the disk and closes it.
Result writeFileDurably(const std::string& path, const std::string& bytes);

// Moves `from` onto `to`, replacing `to` in one step; then makes the change itself durable.
Result replaceFile(const std::string& from, const std::string& to);

// Moves `from` to `to` only if nothing is at `to` (alreadyExists tells that case apart).
Result moveWithoutReplacing(const std::string& from, const std::string& to);

// Copies the content of `from` onto `to` (replacing its content) and flushes it.
Result copyFile(const std::string& from, const std::string& to);

Result removeFile(const std::string& path);

bool exists(const std::string& path);

}  // namespace korvel::file_ops
