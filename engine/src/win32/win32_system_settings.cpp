/*
 * Reads the user's theme and locale from Windows on each call, without caching, and recognises the
 * message that announces a theme change.
 */
#include "engine/src/win32/win32_system_settings.h"

#include "engine/src/base/win32/wide.h"

namespace engine::win32 {

std::optional<bool> AppsPreferDark() {
  DWORD light = 1;
  DWORD size = sizeof light;
  const LSTATUS status = RegGetValueW(
      HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
      L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size);
  if (status != ERROR_SUCCESS) return std::nullopt;
  return light == 0;
}

bool IsAppThemeChange(UINT message, LPARAM lparam) {
  if (message != WM_SETTINGCHANGE || lparam == 0) return false;
  return lstrcmpW(reinterpret_cast<const wchar_t*>(lparam), L"ImmersiveColorSet") == 0;
}

std::string UserLocaleTag() {
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  const int length = GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH);
  // The length counts the terminating null: "de-DE" returns 6 and keeps 5 characters, while 0
  // means failure and 1 an empty name.
  if (length <= 1) return {};
  return fromWide(std::wstring(name, static_cast<size_t>(length - 1)));
}

}  // namespace engine::win32
