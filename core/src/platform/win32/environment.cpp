#include "core/src/platform/environment.h"

#include <windows.h>

#include "core/src/platform/win32/wide_string.h"

namespace korvel::platform {

std::optional<std::string> environmentVariable(const std::string& name) {
  const std::wstring wideName = toWide(name);
  SetLastError(ERROR_SUCCESS);
  const DWORD needed = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
  if (needed == 0) {
    // An empty variable also answers 0; only ERROR_ENVVAR_NOT_FOUND means it is absent.
    if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    return std::string();
  }
  std::wstring value(needed, L'\0');
  const DWORD length = GetEnvironmentVariableW(wideName.c_str(), value.data(), needed);
  value.resize(length);
  return toUtf8(value);
}

DataRoot applicationDataRoot() {
  // An empty APPDATA would put the folder below the current directory.
  if (auto appData = environmentVariable("APPDATA"); appData && !appData->empty()) {
    return {*appData};
  }
  wchar_t buffer[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
  return {toUtf8(std::wstring(buffer, length)), true};
}

// The temporary folder of a Windows user is that user's own (its access list says so); only a
// link put in its place is refused.
std::optional<std::string> preparePrivateFolder(const std::string& path) {
  const std::wstring wide = toWide(path);
  if (!CreateDirectoryW(wide.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
    return "cannot create " + path;
  }
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return "cannot look at " + path;
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return path + " is a link";
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return path + " is not a folder";
  return std::nullopt;
}

char pathSeparator() { return '\\'; }

}  // namespace korvel::platform
