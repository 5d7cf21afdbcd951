#pragma once

// The few file operations of the settings store, each durable where the platform allows, with
// paths as UTF-8 text. Failures come back as a description; nothing here throws.

#include <optional>
#include <string>

namespace korvel::file_ops {

struct Result {
  bool ok = true;
  std::string error;  // when !ok: what failed, with the system's reason
  static Result failure(std::string message) { return {false, std::move(message)}; }
};

enum class ReadStatus { kOk, kMissing, kFailed };

struct ReadResult {
  ReadStatus status = ReadStatus::kOk;
  std::string bytes;
  std::string error;
};

ReadResult readFile(const std::string& path);

// Creates the folder and any missing parents.
Result createDirectories(const std::string& path);

// Writes `bytes` to `path` (created or truncated), flushes it to the disk and closes it.
Result writeFileDurably(const std::string& path, const std::string& bytes);

// Moves `from` onto `to`, replacing `to` in one step; then makes the change itself durable.
Result replaceFile(const std::string& from, const std::string& to);

// Copies the content of `from` onto `to` (replacing its content) and flushes it.
Result copyFile(const std::string& from, const std::string& to);

Result removeFile(const std::string& path);

bool exists(const std::string& path);

}  // namespace korvel::file_ops
