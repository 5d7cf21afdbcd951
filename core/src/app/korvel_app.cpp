/*
 * Joins the tool's record, language and theme mode into the toolkit's application view. KorvelApp
 * wraps the home view; at each build the wrapper watches the three providers, makes both themes
 * and turns the language codes into toolkit locales, then hands everything over in one call.
 */
#include "core/src/app/korvel_app.h"

#include <chrono>
#include <string>
#include <vector>

#include "core/src/app/app_providers.h"
#include "core/src/app/locale.h"
#include "core/src/app/theme_mode.h"
#include "core/src/ui/theme.h"
#include "toolkit/src/app/app_view.h"

namespace korvel {

toolkit::Locale toolkitLocale(KorvelLocale locale) {
  return toolkit::Locale{std::string(korvelLocaleName(locale))};
}

toolkit::ViewPtr KorvelAppView::build(toolkit::BuildContext& context) const {
  const AppSpec spec = context.watch(appSpecProvider);
  const KorvelLocale locale = context.watch(korvelLocaleProvider);
  toolkit::ThemeData light = KorvelTheme::light();
  toolkit::ThemeData dark = KorvelTheme::dark();
  const toolkit::ThemeMode mode = context.watch(themeModeProvider);
  std::vector<toolkit::Locale> supported;
  supported.reserve(kKorvelLocales.size());
  for (KorvelLocale l : kKorvelLocales) supported.push_back(toolkitLocale(l));
  // The home view is copied, not moved: build() can run again and must still find it, while the
  // themes and the locale list are made afresh each time.
  return toolkit::Application({.title = spec.name,
                               .lightTheme = std::move(light),
                               .darkTheme = std::move(dark),
                               .themeMode = mode,
                               .themeAnimationDuration = std::chrono::milliseconds(200),
                               .locale = toolkitLocale(locale),
                               .supportedLocales = std::move(supported),
                               .home = _home});
}

toolkit::ViewPtr KorvelApp(toolkit::ViewPtr home) {
  return toolkit::make<KorvelAppView>(std::move(home));
}

}  // namespace korvel
