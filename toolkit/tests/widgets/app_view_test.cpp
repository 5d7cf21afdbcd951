/*
 * Checks what the application view and the toolkit's shared resources put on screen: theme
 * colours, localised texts and icons. The theme tests change a setting, move the test clock and
 * read the background out of the recorded frame. The text tests compare the string tables with
 * each other and with the tooltip in the element tree. The icon test examines the path data first
 * and then the drawn result.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>

#include "toolkit/src/core/app.h"
#include "toolkit/src/icons/icons.h"
#include "toolkit/src/l10n/toolkit_strings.h"
#include "toolkit/src/widgets/align.h"
#include "toolkit/src/widgets/icon.h"
#include "toolkit/src/widgets/menu.h"
#include "toolkit/tests/widgets/widget_test_support.h"

namespace toolkit {
namespace {

using namespace std::chrono_literals;
using testing::darkTheme;
using testing::inApp;
using testing::lightTheme;
using testing::Tester;

// The application's background: the first full-window fill of the frame.
Color background(Tester& t) {
  for (const auto& op : t.backend().lastFrame()) {
    // 800 is the Tester's default width, so this finds nothing in a test that asks for another
    // window size.
    if (op.kind == "fillRect" && op.left == 0 && op.top == 0 && op.right == 800) {
      return Color(op.argb);
    }
  }
  return Color();
}

TEST(AppViewTest, AChangeOfThemeModeAnimatesTheColoursOver200Milliseconds) {
  ThemeMode mode = ThemeMode::light;
  // The builder captures `mode` by reference and reads it on each build.
  Tester t(make<Builder>([&](BuildContext&) { return inApp(Text("home"), mode); }));
  const Color light = lightTheme().colors.surface;
  const Color dark = darkTheme().colors.surface;
  EXPECT_EQ(background(t), light);

  mode = ThemeMode::dark;
  // Assigning the local variable tells the app nothing; this makes the builder run again and see
  // it.
  t.app().markNeedsBuild();
  t.pump();
  EXPECT_EQ(background(t), light);  // the animation starts at this frame
  // Six frames of 16 ms.
  t.advance(96ms);
  const Color mid = background(t);
  EXPECT_NE(mid, light);
  EXPECT_NE(mid, dark);
  // Linear: close to halfway at 96 ms of 200.
  EXPECT_NEAR(mid.red(), (light.red() + dark.red()) / 2.0, 12);
  // 186 ms in all, still short of the 200 ms end, so the final colour must not show yet.
  t.advance(90ms);
  EXPECT_NE(background(t), dark);
  // Frames come 16 ms apart: by 230 ms the one past the end has been drawn.
  t.advance(44ms);
  EXPECT_EQ(background(t), dark);
  const int frames = t.backend().framesDrawn();
  t.advance(1s);
  // Once finished, the animation must stop asking for frames: a further second draws none.
  EXPECT_EQ(t.backend().framesDrawn(), frames);
}

TEST(AppViewTest, SystemModeFollowsTheEnginesBrightnessPreference) {
  Tester t(inApp(Text("home"), ThemeMode::system));
  EXPECT_EQ(background(t), lightTheme().colors.surface);
  t.backend().setDark(true);
  // Longer than the 200 ms colour animation, so the final colour is what gets compared.
  t.advance(300ms);
  EXPECT_EQ(background(t), darkTheme().colors.surface);
  t.backend().setDark(false);
  t.advance(300ms);
  EXPECT_EQ(background(t), lightTheme().colors.surface);
}

TEST(AppViewTest, TheLocaleFallsBackToASupportedOneAndPicksTheToolkitTexts) {
  EXPECT_EQ(resolveLocale({"de"}, {{"en"}, {"de"}}), Locale{"de"});
  // The country has no match in the list, so the plain language is chosen.
  EXPECT_EQ(resolveLocale({"de", "", "AT"}, {{"en"}, {"de"}}), Locale{"de"});
  // No language matches, and the result is "en", here the first in the list.
  EXPECT_EQ(resolveLocale({"nb"}, {{"en"}, {"de"}}), Locale{"en"});
  EXPECT_EQ(resolveLocale({"zh"}, {{"en"}, {"zh"}}).tag(), "zh");

  for (const char* code : {"en", "de", "zh"}) {
    // The button is given no tooltip, so the one found must be the toolkit's own text for the
    // locale.
    Tester t(inApp(Align(Alignment::topLeft(), MenuButton({.icon = icons::more()})),
                   ThemeMode::light, {code}));
    // Taken from the same table the button uses, so this checks that the locale reaches the
    // lookup, not the wording itself.
    const std::string expected(ToolkitStrings::of({code}).moreOptions);
    EXPECT_NE(t.findTooltip(expected), nullptr) << code;
  }
}

TEST(ToolkitStringsTest, EveryLanguageHasEveryTextAndItsOwnWording) {
  const char* codes[] = {"en", "ru", "id", "cs", "de", "es", "fr", "it",
                         "nl", "pl", "pt", "sv", "tr", "zh", "ja", "ko"};
  std::set<std::string_view> tooltips;
  for (const char* code : codes) {
    const ToolkitStrings& s = ToolkitStrings::of({code});
    for (std::string_view text : {s.moreOptions, s.viewLicenses, s.close, s.copy, s.selectAll,
                                  s.licenses, s.back, s.noLicenses}) {
      EXPECT_FALSE(text.empty()) << code;
    }
    tooltips.insert(s.moreOptions);
  }
  // A set drops duplicates, so 16 entries for 16 codes means that no two share this text. The
  // other texts are checked only for being non-empty.
  EXPECT_EQ(tooltips.size(), 16u);  // no language left with another's text
  // Compares addresses: an unknown code must give the very same object as English, not merely
  // equal texts.
  EXPECT_EQ(&ToolkitStrings::of({"xx"}), &ToolkitStrings::of({"en"}));
}

TEST(IconsTest, EveryIconFitsItsGridAndDrawsAtTheRequestedSize) {
  // Listed by hand, so a new icon is covered only once it is added here.
  const IconData all[] = {icons::sun(),      icons::moon(),     icons::autoBrightness(),
                          icons::globe(),    icons::more(),     icons::envelope(),
                          icons::copy(),     icons::clearAll(), icons::check(),
                          icons::arrowBack()};
  for (const IconData& icon : all) {
    ASSERT_NE(icon.path, nullptr);
    const auto& c = icon.path->coordinates();
    ASSERT_FALSE(c.empty());
    for (float v : c) {
      // The same bounds hold for every coordinate, whichever axis it belongs to.
      EXPECT_GE(v, 0.9f);
      EXPECT_LE(v, 23.1f);
    }
  }
  for (float size : {13.f, 18.f, 24.f}) {
    // Built without the `inApp` wrapper, so the icon's path is expected to be the frame's only
    // canvas call.
    Tester t(Align(Alignment::topLeft(), Icon(icons::sun(), size, Color(0xFF000000))));
    const auto& ops = t.backend().lastFrame();
    // ASSERT rather than EXPECT, because the lines below index the first entry.
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].kind, "fillPath");
    // The icon sits in the top left corner, so its edges compare directly with 0 and the requested
    // size.
    EXPECT_GE(ops[0].left, 0);
    EXPECT_LE(ops[0].right, size);
    // The sun's rays reach close to the edges of its box.
    EXPECT_GT(ops[0].right - ops[0].left, size * 0.8f);
  }
}

}  // namespace
}  // namespace toolkit
