#include "core/src/services/file_ops.h"

#include <windows.h>

#include <algorithm>

#include "core/src/platform/win32/wide_string.h"

namespace korvel::file_ops {
namespace {

using platform::toUtf8;
using platform::toWide;

std::string systemMessage(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message =
      length ? toUtf8(std::wstring(text, length)) : "error " + std::to_string(code);
  if (text) LocalFree(text);
  while (!message.empty() &&
         (message.back() == '\n' || message.back() == '\r' || message.back() == ' ')) {
    message.pop_back();
  }
  return message;
}

Result failure(const std::string& what, const std::string& path) {
  return Result::failure(what + " " + path + ": " + systemMessage(GetLastError()));
}

}  // namespace

ReadResult readFile(const std::string& path, const ReadOptions& options) {
  ReadResult result;
  const auto unavailable = [&](const std::string& why) {
    result.status = ReadStatus::kUnavailable;
    result.error = why;
    return result;
  };
  HANDLE file = CreateFileW(
      toWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING,
      FILE_ATTRIBUTE_NORMAL | (options.followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT), nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    const std::string why = "cannot open " + path + ": " + systemMessage(code);
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) {
      result.status = ReadStatus::kMissing;
      result.error = why;
      return result;
    }
    // No permission, a sharing violation, a lock: someone else's moment, not damage.
    return unavailable(why);
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
    CloseHandle(file);
    return unavailable(path + " is not a regular file");
  }
  const unsigned long long size =
      (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  if (size > options.limit) {
    CloseHandle(file);
    result.status = ReadStatus::kTooLarge;
    result.error = path + " is larger than " + std::to_string(options.limit) + " bytes";
    return result;
  }
  result.bytes.reserve(static_cast<size_t>(size));
  char buffer[65536];
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(file, buffer, sizeof buffer, &n, nullptr)) {
      const std::string why = "cannot read " + path + ": " + systemMessage(GetLastError());
      CloseHandle(file);
      result.bytes.clear();
      return unavailable(why);
    }
    if (n == 0) break;
    result.bytes.append(buffer, n);
    if (result.bytes.size() > options.limit) {
      CloseHandle(file);
      result.bytes.clear();
      result.status = ReadStatus::kTooLarge;
      result.error = path + " is larger than " + std::to_string(options.limit) + " bytes";
      return result;
    }
  }
  CloseHandle(file);
  return result;
}

// The system resolves every link on the way when it opens the file (a chain of symbolic links,
// and the Unix links that Wine shows as plain files alike); the handle then names the target.
std::string resolveLinks(const std::string& path) {
  const std::wstring wide = toWide(path);
  HANDLE file = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return path;
  std::wstring target(MAX_PATH, L'\0');
  DWORD length = 0;
  for (;;) {
    length = GetFinalPathNameByHandleW(file, target.data(), static_cast<DWORD>(target.size()),
                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length < target.size()) break;
    target.resize(length + 1);
  }
  CloseHandle(file);
  if (length == 0) return path;
  target.resize(length);

  // "\\?\C:\..." or "\\?\UNC\server\...": shorter paths go back to their usual form, which
  // every call and every message reads; longer ones keep the prefix that lets them through.
  std::wstring plain = target;
  if (plain.rfind(LR"(\\?\UNC\)", 0) == 0) {
    plain = LR"(\\)" + plain.substr(8);
  } else if (plain.rfind(LR"(\\?\)", 0) == 0) {
    plain = plain.substr(4);
  }
  if (plain.size() < MAX_PATH) target = plain;

  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    length = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length < full.size()) break;
    full.resize(length);
  }
  full.resize(length);
  // Not a link: the path as the caller gave it.
  if (CompareStringOrdinal(plain.c_str(), -1, full.c_str(), -1, TRUE) == CSTR_EQUAL) return path;
  return toUtf8(target);
}

Result createDirectories(const std::string& path) {
  // Walk the parents first; CreateDirectoryW makes one level at a time.
  std::wstring wide = toWide(path);
  while (!wide.empty() && (wide.back() == L'\\' || wide.back() == L'/')) wide.pop_back();
  if (wide.empty()) return {};
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return {};
    return Result::failure("not a folder: " + path);
  }
  const size_t cut = wide.find_last_of(L"\\/");
  if (cut != std::wstring::npos && cut > 0 && wide[cut - 1] != L':') {
    Result parent = createDirectories(toUtf8(wide.substr(0, cut)));
    if (!parent.ok) return parent;
  }
  if (!CreateDirectoryW(wide.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
    return failure("cannot create folder", path);
  }
  return {};
}

Result writeFileDurably(const std::string& path, const std::string& bytes) {
  // Readers may keep the file open meanwhile: the fallback copy writes over a file that another
  // program holds for reading.
  HANDLE file = CreateFileW(toWide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return failure("cannot create", path);
  Result result;
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD n = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
    if (!WriteFile(file, bytes.data() + done, chunk, &n, nullptr)) {
      result = failure("cannot write", path);
      break;
    }
    done += n;
  }
  if (result.ok && !FlushFileBuffers(file)) result = failure("cannot flush", path);
  CloseHandle(file);
  return result;
}

Result replaceFile(const std::string& from, const std::string& to) {
  if (!MoveFileExW(toWide(from).c_str(), toWide(to).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return failure("cannot rename onto", to);
  }
  return {};
}

Result moveWithoutReplacing(const std::string& from, const std::string& to) {
  if (!MoveFileExW(toWide(from).c_str(), toWide(to).c_str(), MOVEFILE_WRITE_THROUGH)) {
    const DWORD code = GetLastError();
    Result result = Result::failure("cannot move to " + to + ": " + systemMessage(code));
    result.alreadyExists = code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS;
    return result;
  }
  return {};
}

Result removeFile(const std::string& path) {
  if (!DeleteFileW(toWide(path).c_str())) return failure("cannot delete", path);
  return {};
}

bool exists(const std::string& path) {
  return GetFileAttributesW(toWide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace korvel::file_ops
