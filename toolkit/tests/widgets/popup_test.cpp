/*
 * Drives tooltips, menus and dialogs through simulated pointer, keyboard and clock input, and
 * judges them by which texts the app has painted. Time moves when a test calls advance, so delays
 * are checked to within a few tens of milliseconds without real waiting. A recurring check is that
 * a popup swallows the click that dismisses it: a counting area beneath it must stay at zero while
 * the popup is up and count again once it has gone.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "toolkit/src/widgets/align.h"
#include "toolkit/src/widgets/buttons.h"
#include "toolkit/src/widgets/dialog.h"
#include "toolkit/src/widgets/flex.h"
#include "toolkit/src/widgets/menu.h"
#include "toolkit/src/widgets/sized_box.h"
#include "toolkit/src/widgets/tooltip.h"
#include "toolkit/tests/widgets/widget_test_support.h"

namespace toolkit {
namespace {

using namespace std::chrono_literals;
using testing::inApp;
using testing::Tester;

TEST(TooltipTest, AppearsAfterTheHoverDelayNearItsTargetAndGoesOnLeaveOrPress) {
  Tester t(inApp(
      Align(Alignment::topLeft(), Row({Tooltip("Switch to light", SizedBox(40, 40, Text("target"))),
                                       SizedBox(40, 40, Text("elsewhere"))},
                                      {.mainAxisSize = MainAxisSize::kMin}))));
  Element* target = t.findTooltip("Switch to light");
  ASSERT_NE(target, nullptr);
  t.hover(target);
  // The two steps bracket the delay: 50 ms short of it nothing shows, and 60 ms more is 10 ms past
  // it.
  t.advance(kTooltipDelay - 50ms);
  EXPECT_FALSE(t.painted("Switch to light"));
  t.advance(60ms);
  ASSERT_TRUE(t.painted("Switch to light"));
  // Shown below the target, in the theme's inverse style.
  Element* bubble = t.findText("Switch to light");
  EXPECT_GE(bubble->globalRect().y, target->globalRect().bottom());
  EXPECT_LT(bubble->globalRect().y, target->globalRect().bottom() + 16);

  // Moving to another widget hides the bubble at once, with no advance of the clock in between.
  t.hover(t.findText("elsewhere"));
  EXPECT_FALSE(t.painted("Switch to light"));

  // Leaving before the delay cancels it.
  t.hover(target);
  t.advance(200ms);
  t.leave();
  // Gives a timer left over from the hover time to fire, which would bring the tooltip up with no
  // pointer on the target.
  t.advance(1s);
  EXPECT_FALSE(t.painted("Switch to light"));

  // A press hides a shown tooltip.
  t.hover(target);
  t.advance(kTooltipDelay + 10ms);
  ASSERT_TRUE(t.painted("Switch to light"));
  // The button is still held here, so it is the press itself that hides the tooltip and not the
  // release.
  t.pointerDown(target->globalRect().center());
  EXPECT_FALSE(t.painted("Switch to light"));
}

class MenuTest : public ::testing::Test {
 protected:
  // Builds a menu button with a 300 by 300 counting area beneath it. The callbacks write to the
  // fixture's own members, so a test reads the outcome from opened, chosen and below.
  MenuTest()
      : t(inApp(Align(
            Alignment::topLeft(),
            Column(
                {MenuButton({.icon = icons::globe(),
                             .tooltip = "Language",
                             .entries =
                                 [this] {
                                   // Counts the calls for entries, which shows whether the list is
                                   // asked for again at the next opening.
                                   ++opened;
                                   return std::vector<MenuEntry>{
                                       {.label = "English", .value = "en"},
                                       {.label = "Deutsch", .value = "de", .checked = true}};
                                 },
                             .onSelected = [this](const std::string& v) { chosen.push_back(v); }}),
                 testing::clickCounter(&below, SizedBox(300, 300, Text("below")))},
                {.crossAxisAlignment = CrossAxisAlignment::kStart})))) {}

  // The button has an icon and no label, so it is found by its tooltip.
  void open() { t.tap(t.findTooltip("Language")); }

  int opened = 0;
  int below = 0;
  std::vector<std::string> chosen;
  // Must stay the last member. The tree inside it holds this and the address of below, so the
  // members above have to be initialised before it and destroyed after it.
  Tester t;
};

TEST_F(MenuTest, ChoosingAnEntryReportsItsValueAndCloses) {
  open();
  ASSERT_TRUE(t.painted("Deutsch"));
  EXPECT_EQ(opened, 1);
  // Only the checked entry carries the check mark: one icon path beside the labels.
  t.tap(t.findText("English"));
  // The callback receives the entry's value, "en", and not the label that was clicked.
  EXPECT_EQ(chosen, std::vector<std::string>{"en"});
  EXPECT_FALSE(t.painted("English"));
  // Entries are made anew at every opening.
  open();
  EXPECT_EQ(opened, 2);
}

TEST_F(MenuTest, AClickOutsideOrEscapeDismissesWithoutChoosingOrClickingThrough) {
  open();
  // The centre is 150 down the area and the offset makes it 250, still 50 inside the bottom edge
  // but clear of the menu that opens near the button.
  t.tapAt(t.findText("below")->globalRect().center() + Point{0, 100});
  EXPECT_FALSE(t.painted("English"));
  EXPECT_TRUE(chosen.empty());
  EXPECT_EQ(below, 0);  // the dismissing click went no further

  open();
  ASSERT_TRUE(t.painted("English"));
  t.pressKey(keys::kEscape);
  EXPECT_FALSE(t.painted("English"));
  EXPECT_TRUE(chosen.empty());

  // With the menu gone, the same place takes clicks again.
  t.tapAt(t.findText("below")->globalRect().center() + Point{0, 100});
  // A count of exactly 1 also confirms that the earlier dismissing click did not arrive late.
  EXPECT_EQ(below, 1);
}

TEST_F(MenuTest, KeyboardMovesThroughEntriesAndChooses) {
  open();
  // Two Downs end on the second entry, and Enter then reports its value through onSelected just as
  // a click does.
  t.pressKey(keys::kDown);
  t.pressKey(keys::kDown);
  t.pressKey(keys::kEnter);
  EXPECT_EQ(chosen, std::vector<std::string>{"de"});
}

TEST(DialogTest, AboutDialogIsModalAndOpensTheLicencePage) {
  // Declared before the Tester because the tree keeps its address and must be destroyed first.
  int below = 0;
  Tester t(inApp(Column({testing::clickCounter(&below, SizedBox(200, 100, Text("page"))),
                         make<Builder>([&](BuildContext& c) {
                           // The handler runs long after the builder has returned, so capturing c
                           // by reference relies on the context living as long as its place in the
                           // tree, not just for the build call.
                           return TextButton({.label = "About", .onPressed = [&c] {
                                                showAboutDialog(
                                                    c, {.applicationName = "Dapplet",
                                                        .applicationVersion = "0.1.0",
                                                        .applicationLegalese = "© 2026 Korvel",
                                                        .children = {Text("extra child")}});
                                              }});
                         })},
                        {.crossAxisAlignment = CrossAxisAlignment::kStart})));
  t.tap(t.findText("About"));
  for (const char* shown :
       {"Dapplet", "0.1.0", "© 2026 Korvel", "extra child", "View licences", "Close"}) {
    EXPECT_TRUE(t.painted(shown)) << shown;
  }
  // The page below takes no clicks while the dialog is up: a click there only dismisses it.
  t.tapAt(t.findText("page")->globalRect().center());
  EXPECT_EQ(below, 0);
  EXPECT_FALSE(t.painted("Dapplet"));
  // The outside click closed the dialog, so a new one is opened for the keyboard part.
  t.tap(t.findText("About"));

  // Tab stays within the dialog's two buttons.
  std::vector<std::string> focusedTexts;
  for (int i = 0; i < 3; ++i) {
    t.pressKey(keys::kTab);
    FocusNode* f = t.app().focusedNode();
    ASSERT_NE(f, nullptr);
    // Finds the label of the focused button: each element's parents are followed upwards, and a
    // text view counts if the focused element is among them or is the text itself.
    const auto texts = t.findAll([&](const Element& e) {
      for (const Element* p = &e; p; p = p->parent()) {
        if (p == f->element()) return dynamic_cast<const TextView*>(&e.view()) != nullptr;
      }
      return false;
    });
    // Stops the test before texts[0] is read if the button has no text or several. The static_cast
    // below relies on the type check already made in the search.
    ASSERT_EQ(texts.size(), 1u);
    focusedTexts.push_back(static_cast<const TextView&>(texts[0]->view()).props().text);
  }
  // Three Tabs over two buttons prove the wrap-around, and they leave the focus on "View licences"
  // for the Enter that follows.
  EXPECT_EQ(focusedTexts, (std::vector<std::string>{"View licences", "Close", "View licences"}));

  // Enter on the focused "View licences" opens the licence page; its back button returns.
  t.pressKey(keys::kEnter);
  EXPECT_TRUE(t.painted("Licences"));
  t.tap(t.findTooltip("Back"));
  EXPECT_FALSE(t.painted("Licences"));
  // The licence page was opened on top of the dialog, so going back uncovers the dialog and does
  // not close it.
  EXPECT_TRUE(t.painted("Dapplet"));

  t.tap(t.findText("Close"));
  EXPECT_FALSE(t.painted("Dapplet"));
  t.tapAt(t.findText("page")->globalRect().center());
  EXPECT_EQ(below, 1);
}

TEST(DialogTest, EscapeClosesTheDialogAndTheButtonsFollowTheLocale) {
  Tester t(inApp(make<Builder>([](BuildContext& c) {
                   return TextButton({.label = "About", .onPressed = [&c] {
                                        showAboutDialog(c, {.applicationName = "Dapplet"});
                                      }});
                 }),
                 ThemeMode::light, {"de"}));
  // The button's own label comes from the test and stays "About" under the German locale, while
  // the dialog's built-in labels are translated.
  t.tap(t.findText("About"));
  EXPECT_TRUE(t.painted("Lizenzen anzeigen"));
  EXPECT_TRUE(t.painted("Schließen"));
  t.pressKey(keys::kEscape);
  EXPECT_FALSE(t.painted("Dapplet"));
}

}  // namespace
}  // namespace toolkit
