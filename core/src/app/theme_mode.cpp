/*
 * Keeps the theme mode in step with the settings: build turns the stored text into a mode, and
 * toggle passes the current mode through next to set, which changes the state and then writes it
 * back.
 */
#include "core/src/app/theme_mode.h"

#include <exception>
#include <string>

#include "core/src/app/app_providers.h"
#include "toolkit/src/state/provider_container.h"

namespace korvel {

namespace {

const std::string kSettingsKey = "themeMode";

}  // namespace

using toolkit::ThemeMode;

ThemeMode ThemeModeController::build(toolkit::Ref& ref) {
  const auto stored = ref.watch(settingsServiceProvider)->getString(kSettingsKey);
  // Exact: a hand-edited "Dark" or "dark " is not a mode, and falls back like anything else.
  if (stored == "light") return ThemeMode::light;
  if (stored == "dark") return ThemeMode::dark;
  // A key that was never stored matches neither name and ends here too.
  return ThemeMode::system;
}

ThemeMode ThemeModeController::next(ThemeMode mode) {
  switch (mode) {
    case ThemeMode::system:
      return ThemeMode::light;
    case ThemeMode::light:
      return ThemeMode::dark;
    case ThemeMode::dark:
      break;
  }
  return ThemeMode::system;
}

toolkit::Completion ThemeModeController::set(ThemeMode mode) {
  // Comes before the write, so the new mode applies even when storing fails; an exception from the
  // write becomes a failed completion.
  setState(mode);
  try {
    return ref()
        .read(settingsServiceProvider)
        ->setString(kSettingsKey, std::string(toolkit::themeModeName(mode)));
  } catch (const std::exception& e) {
    return toolkit::Completion::failure(e.what());
  }
}

toolkit::Completion ThemeModeController::toggle() { return set(next(state())); }

const toolkit::NotifierProvider<ThemeModeController> themeModeProvider("themeModeProvider");

}  // namespace korvel
