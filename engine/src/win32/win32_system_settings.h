#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace engine::win32 {

// The system's app theme: true for dark, false for light, nothing when the setting is absent
// (older systems and fresh Wine prefixes have none; the light default applies then).
std::optional<bool> AppsPreferDark();

// WM_SETTINGCHANGE for the app theme ("ImmersiveColorSet").
bool IsAppThemeChange(UINT message, LPARAM lparam);

// The user's default locale as a BCP 47 tag ("de-DE"); empty when unknown.
std::string UserLocaleTag();

}  // namespace engine::win32
