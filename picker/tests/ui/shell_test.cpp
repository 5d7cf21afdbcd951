/*
 * Drives the window frame around the tool and checks what a user would see or what gets stored.
 * The shell tests build a headless app, find elements by tooltip, text or icon, tap them, let the
 * interface settle, and then read painted texts, element sizes or the recorded settings writes.
 * Elements are looked up again after a change of theme or language, because the texts they are
 * found by change with it. The licence test at the end needs no app and reads the toolkit's
 * registry instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "core/src/app/shell.h"
#include "picker/src/licenses.h"
#include "picker/tests/ui/app_fixture.h"
#include "toolkit/src/icons/icons.h"
#include "toolkit/src/widgets/dialog.h"
#include "toolkit/src/widgets/icon.h"
#include "toolkit/src/widgets/tooltip.h"

namespace dapplet {
namespace {

using testing::DappletUnderTest;

// The icon shown inside an element (a button under its tooltip).
std::optional<toolkit::IconData> iconIn(toolkit::Element* element) {
  // Searches depth first, starting with the element itself. Once an icon is found, the remaining
  // visits return at once, so the first one in child order wins. A null element or a subtree
  // without an icon gives an empty optional.
  std::optional<toolkit::IconData> found;
  std::function<void(toolkit::Element&)> visit = [&](toolkit::Element& e) {
    if (found) return;
    if (auto* icon = dynamic_cast<const toolkit::IconView*>(&e.view())) {
      found = icon->icon();
      return;
    }
    e.visitChildren(visit);
  };
  if (element) visit(*element);
  return found;
}

// The message of the tooltip whose text starts with `prefix`.
std::string tooltipStartingWith(toolkit::testing::Tester& t, const std::string& prefix) {
  for (toolkit::Element* e : t.findType<toolkit::TooltipView>()) {
    const auto& message = static_cast<const toolkit::TooltipView&>(e->view()).props().message;
    // With start position 0, rfind can match only at the very beginning, so this is a prefix test.
    // If no tooltip matches, the empty string returned fails the callers' own prefix checks.
    if (message.rfind(prefix, 0) == 0) return message;
  }
  return {};
}

TEST(ShellTest, TheThemeButtonNamesTheNextModeAndStepsThroughAllThree) {
  DappletUnderTest app;
  struct Step {
    const char* tooltip;
    toolkit::IconData icon;
    const char* storedAfterPress;
  };
  // Tooltip and icon announce the mode the next press brings, not the current one. With nothing
  // stored the first offer is light; pressing it stores "light" and the button then offers dark.
  // The second round shows that the cycle closes: after "system" it offers light again.
  const Step steps[] = {{"Switch to light", toolkit::icons::sun(), "light"},
                        {"Switch to dark", toolkit::icons::moon(), "dark"},
                        {"Switch to system", toolkit::icons::autoBrightness(), "system"}};
  for (int round = 0; round < 2; ++round) {
    for (const Step& step : steps) {
      toolkit::Element* button = app.tester.findTooltip(step.tooltip);
      ASSERT_NE(button, nullptr) << step.tooltip;
      EXPECT_EQ(iconIn(button), step.icon) << step.tooltip;
      app.tester.tap(button);
      app.tester.pumpAndSettle();
      EXPECT_EQ(app.settings->writesOf("themeMode").back(), step.storedAfterPress);
    }
  }
}

TEST(ShellTest, TheLanguageMenuListsSixteenOwnNamesAndAChoiceSwitchesEverythingAtOnce) {
  DappletUnderTest app;
  const std::string englishFooter = tooltipStartingWith(app.tester, "https://korvel.example/");
  // The English link has no language segment, while the Russian one below carries "/ru/" before
  // "feedback".
  EXPECT_EQ(englishFooter.rfind("https://korvel.example/feedback/?", 0), 0u) << englishFooter;
  EXPECT_NE(englishFooter.find("footer"), std::string::npos);

  app.tester.tap(app.tester.findTooltip("Interface language"));
  app.tester.pumpAndSettle();
  for (korvel::KorvelLocale l : korvel::kKorvelLocales) {
    EXPECT_TRUE(app.tester.painted(std::string(korvel::languageDisplayName(l))))
        << korvel::korvelLocaleName(l);
  }
  // The menu shows languages by their own names, so this entry can be found while the interface is
  // still English.
  app.tester.tap(app.tester.findText("Русский"));
  app.tester.pumpAndSettle();
  EXPECT_EQ(app.settings->writesOf("locale").back(), "ru");
  EXPECT_FALSE(app.tester.painted("Picked colours"));
  const std::string russianFooter = tooltipStartingWith(app.tester, "https://korvel.example/");
  EXPECT_EQ(russianFooter.rfind("https://korvel.example/ru/feedback/?", 0), 0u) << russianFooter;
  EXPECT_NE(app.tester.findTooltip("Язык интерфейса"), nullptr);

  // The current language chosen again is stored again.
  const std::size_t writes = app.settings->writesOf("locale").size();
  app.tester.tap(app.tester.findTooltip("Язык интерфейса"));
  app.tester.pumpAndSettle();
  app.tester.tap(app.tester.findText("Русский"));
  app.tester.pumpAndSettle();
  // Exactly one more write, even though the value stays "ru".
  EXPECT_EQ(app.settings->writesOf("locale").size(), writes + 1);
}

TEST(ShellTest, HeaderFooterAndTheAboutDialog) {
  DappletUnderTest app;
  EXPECT_TRUE(app.tester.painted("Dapplet"));
  EXPECT_TRUE(app.tester.painted("v0.1.0"));
  EXPECT_TRUE(app.tester.painted("Korvel — utilities for your PC · Feedback on korvel.example"));

  auto menus = app.tester.findType<toolkit::IconView>();
  toolkit::Element* more = nullptr;
  // The button is recognised by its icon; if several matched, the last would be kept.
  for (toolkit::Element* e : menus) {
    if (static_cast<const toolkit::IconView&>(e->view()).icon() == toolkit::icons::more()) more = e;
  }
  ASSERT_NE(more, nullptr);
  app.tester.tap(more);
  app.tester.pumpAndSettle();
  app.tester.tap(app.tester.findText("About"));
  app.tester.pumpAndSettle();
  EXPECT_TRUE(app.tester.painted("0.1.0"));
  EXPECT_TRUE(app.tester.painted("https://korvel.example"));
  EXPECT_TRUE(app.tester.painted("This utility is free to use and share."));
  // Only the start and the company phrase are compared, so whatever stands between them may change
  // without breaking the test.
  bool notice = false;
  for (const std::string& text : app.tester.paintedTexts()) {
    notice = notice || (text.rfind("© ", 0) == 0 &&
                        text.find(" Korvel — utilities for your PC") != std::string::npos);
  }
  EXPECT_TRUE(notice);
}

TEST(ShellTest, ALongNameIsCutBeforeTheVersionAndTheHeaderButtons) {
  korvel::AppSpec spec{
      .id = "dapplet",
      .name = "Dapplet with a name far too long for the narrowest window it allows",
      .version = "0.1.0",
      .company = "Korvel",
      .website = "https://korvel.example",
      .defaultSize = {680, 480},
      .minSize = {680, 480}};
  // With room to spare the texts take the widths they want (one tool at a time: the headless
  // engine is one per process).
  float wantedName = 0, wantedVersion = 0;
  {
    DappletUnderTest roomy({}, {4000, 480}, spec);
    // The widths are copied out as numbers because the elements go away with this app at the
    // closing brace, before the narrow one is built.
    wantedName = roomy.tester.findText(spec.name)->size().width;
    wantedVersion = roomy.tester.findText("v0.1.0")->size().width;
  }
  DappletUnderTest app({}, {680, 480}, spec);
  toolkit::Element* name = app.tester.findText(spec.name);
  toolkit::Element* version = app.tester.findText("v0.1.0");
  toolkit::Element* themeButton = app.tester.findTooltip("Switch to light");
  ASSERT_NE(name, nullptr);
  ASSERT_NE(version, nullptr);
  ASSERT_NE(themeButton, nullptr);

  // Only the name may shrink. The edges are then compared from left to right, name, version, theme
  // button; touching is allowed, overlapping is not.
  EXPECT_LT(name->size().width, wantedName) << "the name gives way";
  EXPECT_EQ(version->size().width, wantedVersion) << "the version stays whole";
  EXPECT_LE(name->globalRect().right(), version->globalRect().x);
  EXPECT_LE(version->globalRect().right(), themeButton->globalRect().x);
}

TEST(ShellTest, SettingsStoredBeforeStartAreInForceOnTheFirstFrame) {
  // The tester has built and drawn the first frame only.
  DappletUnderTest app({{"locale", "ru"}, {"themeMode", "dark"}});
  // One tooltip proves both settings: its text is Russian, and it offers the system theme, which
  // is the step after dark. No pump comes before it, since a later frame would hide a late load.
  EXPECT_NE(app.tester.findTooltip("Системная тема"), nullptr);
}

}  // namespace
}  // namespace dapplet

namespace dapplet {
namespace {

TEST(LicencesTest, EveryLinkedLibraryIsListedWithItsLicenceText) {
  registerLicenses();
  std::vector<std::string> names;
  for (const auto& entry : toolkit::registeredLicenses()) {
    // The length bound catches an entry that holds just a licence's name instead of its full text.
    EXPECT_GT(entry.text.size(), 500u) << entry.package;
    names.push_back(entry.package);
  }
  for (const char* expected : {"FreeType", "HarfBuzz", "nlohmann-json", "stb"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
  }
#ifndef _WIN32
  // These libraries are expected only in builds for systems other than Windows.
  for (const char* expected : {"fontconfig", "libX11", "libXext", "libXi", "libXrandr", "libxcb"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
  }
#endif
  EXPECT_EQ(std::find(names.begin(), names.end(), "GoogleTest"), names.end()) << "test-only";
}

}  // namespace
}  // namespace dapplet
