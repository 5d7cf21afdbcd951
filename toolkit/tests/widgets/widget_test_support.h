/*
 * Supplies the themes, application wrapper and click-counting area that the widget tests build
 * their trees from. The wrapper uses the same theme objects that tests read their expected colours
 * from, so the two agree.
 */
#pragma once

#include <string>

#include "toolkit/src/app/app_view.h"
#include "toolkit/src/core/pointer_listener.h"
#include "toolkit/src/widgets/text.h"
#include "toolkit/tests/harness/tester.h"

namespace toolkit::testing {

inline const ThemeData& lightTheme() {
  // Built once at the first call and then shared, so the returned reference stays valid between
  // tests.
  static const ThemeData t = ThemeData::fromSeed(Color(0xFF3D5AFE), Brightness::kLight);
  return t;
}

inline const ThemeData& darkTheme() {
  static const ThemeData t = ThemeData::fromSeed(Color(0xFF3D5AFE), Brightness::kDark);
  return t;
}

// `home` inside an application view with the light and dark themes.
inline ViewPtr inApp(ViewPtr home, ThemeMode mode = ThemeMode::light, Locale locale = {"en"}) {
  // The locale picks the built-in labels, so a test that passes "de" must look for the German
  // texts.
  return Application({.title = "Test",
                      .lightTheme = lightTheme(),
                      .darkTheme = darkTheme(),
                      .themeMode = mode,
                      .locale = std::move(locale),
                      .supportedLocales = {{"en"}, {"de"}, {"zh"}},
                      .home = std::move(home)});
}

// A plain area that counts the left clicks that reach it.
inline ViewPtr clickCounter(int* count, ViewPtr child) {
  // The view keeps the raw pointer, so the counter must outlive the tree. A click counts on
  // release, and only if the pointer is still inside.
  PointerHandlers h;
  h.onDown = [](const PointerEvent& e, Point) { return e.button == 1; };
  h.onUp = [count](const PointerEvent&, Point, bool inside) {
    if (inside) ++*count;
  };
  return PointerListener(std::move(h), std::move(child));
}

}  // namespace toolkit::testing
