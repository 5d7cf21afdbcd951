#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/src/core/view_kinds.h"
#include "toolkit/src/l10n/locale.h"
#include "toolkit/src/theme/theme_data.h"
#include "toolkit/src/theme/theme_mode.h"

namespace toolkit {

struct AppViewProps {
  std::string title{};  // what the application reports as its title
  ThemeData lightTheme{};
  ThemeData darkTheme{};
  ThemeMode themeMode = ThemeMode::system;
  // When the theme in force changes, its colours move from the old to the new over this.
  std::chrono::milliseconds themeAnimationDuration{200};
  Locale locale{"en"};
  std::vector<Locale> supportedLocales{};  // empty: English only
  ViewPtr home{};
};

// The application's root view: the theme in force (animated when it changes), the locale and
// the toolkit's texts for it, the default text style, and the overlay for popups and dialogs.
class AppView final : public StatefulView {
 public:
  explicit AppView(AppViewProps props) : _props(std::move(props)) {}
  const AppViewProps& props() const { return _props; }
  std::unique_ptr<StateBase> createState() const override;

 private:
  AppViewProps _props;
};

ViewPtr Application(AppViewProps props);

// The locale in force: the requested one if supported (by language), else the first supported.
Locale resolveLocale(const Locale& requested, const std::vector<Locale>& supported);

// The application's title as the root view reports it.
struct AppTitle {
  std::string title;
};

}  // namespace toolkit
