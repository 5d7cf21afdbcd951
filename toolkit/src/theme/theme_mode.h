#pragma once

#include <string_view>

namespace toolkit {

// Which of the application's two themes is used: the one matching the system's light or dark
// setting, or always the light or the dark one.
enum class ThemeMode { system, light, dark };

// The mode's name: "system", "light" or "dark".
constexpr std::string_view themeModeName(ThemeMode mode) {
  switch (mode) {
    case ThemeMode::light:
      return "light";
    case ThemeMode::dark:
      return "dark";
    case ThemeMode::system:
      break;
  }
  return "system";
}

}  // namespace toolkit
