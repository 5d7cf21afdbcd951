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

std::string applicationDataRoot() {
  if (auto appData = environmentVariable("APPDATA")) return *appData;
  wchar_t buffer[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
  return toUtf8(std::wstring(buffer, length));
}

char pathSeparator() { return '\\'; }

}  // namespace korvel::platform
