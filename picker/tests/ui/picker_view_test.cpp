#include <gtest/gtest.h>

#include <chrono>

#include "picker/src/ui/picker_view.h"
#include "picker/tests/ui/app_fixture.h"
#include "toolkit/src/core/events.h"
#include "toolkit/src/widgets/animated_color_box.h"

namespace dapplet {
namespace {

using namespace std::chrono_literals;
using testing::DappletUnderTest;

constexpr PickedColor kNavy{26, 43, 60};
constexpr PickedColor kRed{200, 30, 40};

class PickerViewTest : public ::testing::Test {
 protected:
  // Lets the 80 ms timer sample the desktop once more.
  void sample() { app->tester.advance(kPollPeriod); }
  void showColor(PickedColor c) {
    app->desktop->color = c;
    sample();
  }
  std::string note(const PickedColor& c) { return c.hex() + " · Copied to the clipboard"; }

  // One tool at a time: the headless engine is one per process.
  void start(std::map<std::string, std::string> stored = {}) {
    app = std::make_unique<DappletUnderTest>(std::move(stored));
  }
  void SetUp() override { start(); }

  std::unique_ptr<DappletUnderTest> app;
};

TEST_F(PickerViewTest, SamplesEveryEightyMillisecondsAndShowsTheThreeNotations) {
  app->desktop->color = kNavy;
  app->tester.pump();
  EXPECT_TRUE(app->tester.painted("Move the cursor over the screen"));
  app->tester.advance(48ms);
  EXPECT_FALSE(app->tester.painted("#1A2B3C")) << "the first tick comes one period after set-up";
  app->tester.advance(48ms);
  EXPECT_TRUE(app->tester.painted("#1A2B3C"));
  EXPECT_TRUE(app->tester.painted("rgb(26, 43, 60)"));
  EXPECT_TRUE(app->tester.painted("hsl(210, 40%, 17%)"));
  EXPECT_FALSE(app->tester.painted("Move the cursor over the screen"));
}

TEST_F(PickerViewTest, WhileTheColourStaysTheSamplingNeitherRebuildsNorRepaints) {
  showColor(kNavy);
  app->tester.advance(500ms);  // the swatch's animation runs out
  const int frames = app->tester.backend().framesDrawn();
  const int reads = app->settings->reads;
  app->tester.advance(2000ms);  // 25 samples of the same colour
  EXPECT_EQ(app->tester.backend().framesDrawn(), frames);
  EXPECT_EQ(app->settings->reads, reads);
  // A new colour is drawn at once.
  showColor(kRed);
  EXPECT_GT(app->tester.backend().framesDrawn(), frames);
}

TEST_F(PickerViewTest, ASwatchStepRepaintsOnlyTheSwatchAndARestingSampleNothing) {
  showColor(kNavy);
  app->tester.advance(500ms);
  const auto& stats = app->tester.app().lastFrameStats();

  // Frame by frame, as the engine draws them.
  auto& backend = app->tester.backend();
  auto nextFrame = [&] {
    backend.advanceTo(backend.now() + 16'000);
    return backend.drawFrameIfRequested();
  };
  std::size_t elements = 0;
  app->tester.findAll([&](const toolkit::Element&) { return ++elements, false; });

  // A new colour: the sample's frame rebuilds what shows the preview, not the whole tree.
  app->desktop->color = kRed;
  while (!nextFrame()) {
  }
  EXPECT_GT(stats.rebuilt, 0);
  EXPECT_LT(stats.rebuilt, static_cast<int>(elements) / 2) << "of " << elements << " elements";
  EXPECT_FALSE(stats.groupsOnly);

  // The swatch's animation: each step paints the swatch's box and nothing else, rebuilds
  // nothing, and the rest of the picture stays as it was.
  for (int step = 1; step <= 4; ++step) {
    SCOPED_TRACE(step);
    ASSERT_TRUE(nextFrame());
    EXPECT_EQ(stats.rebuilt, 0);
    EXPECT_EQ(stats.painted, 1);
    EXPECT_TRUE(stats.groupsOnly);
    EXPECT_TRUE(app->tester.painted("#C81E28"));
    EXPECT_TRUE(app->tester.painted("rgb(200, 30, 40)"));
  }

  // The animation ends when the colour has arrived; then a sample of the same colour draws no
  // frame at all, so it neither rebuilds nor paints.
  app->tester.advance(500ms);
  const int frames = app->tester.backend().framesDrawn();
  sample();
  EXPECT_EQ(app->tester.backend().framesDrawn(), frames);
  EXPECT_FALSE(app->tester.backend().frameRequested());
}

TEST_F(PickerViewTest, WhileThePointerMovesASampleIsDrawnWithTheSwatchsNextStep) {
  showColor(kNavy);
  app->tester.advance(500ms);
  auto& backend = app->tester.backend();
  // As the engine runs: the clock in 1 ms steps, and a frame drawn 1 ms after it was asked for
  // (waking and drawing take time), so that the animation's steps drift against the samples.
  auto runFor = [&](int ms) {
    for (int i = 0; i < ms; ++i) {
      backend.advanceTo(backend.now() + 1'000);
      if (!backend.frameRequested()) continue;
      backend.advanceTo(backend.now() + 1'000);
      backend.drawFrameIfRequested();
      ++i;
    }
  };
  runFor(7);
  const int frames = backend.framesDrawn();
  const std::int64_t start = backend.now();
  // A new colour every sample keeps the 120 ms animation running, as a moving pointer does.
  for (int i = 0; i < 20; ++i) {
    const PickedColor c = i % 2 == 0 ? kRed : kNavy;
    app->desktop->color = c;
    runFor(80);
    EXPECT_TRUE(app->tester.painted(c.hex())) << i;
  }
  // One frame per 16 ms step; the samples' own changes add none.
  const std::int64_t steps = (backend.now() - start) / 16'000;
  EXPECT_LE(backend.framesDrawn() - frames, steps + 1);
  EXPECT_GE(backend.framesDrawn() - frames, steps * 3 / 4) << "the swatch animates throughout";
}

TEST_F(PickerViewTest, TheDesktopsShortcutIsNamedInTheInterfaceLanguageAndPicksAsSpaceDoes) {
  start({{"locale", "de"}});
  showColor(kNavy);
  EXPECT_EQ(app->desktop->shortcutDescription, "Farbe aufnehmen");
  ASSERT_TRUE(app->desktop->pressShortcut);
  app->desktop->pressShortcut();
  app->tester.pump();
  EXPECT_EQ(app->tester.clipboard(), "#1A2B3C");
  EXPECT_EQ(app->settings->writesOf("pick.history").back(), R"(["#1A2B3C"])");
}

TEST_F(PickerViewTest, BeforeTheFirstColourTheCopyButtonAndSpaceDoNothing) {
  app->tester.tap(app->tester.findText("Copy colour"));
  app->tester.pressKey(toolkit::keys::kSpace);
  EXPECT_EQ(app->tester.clipboard(), "");
  EXPECT_TRUE(app->settings->writesOf("pick.history").empty());
  EXPECT_TRUE(app->tester.painted("Picked colours will appear here"));
}

TEST_F(PickerViewTest, SpacePicksTheNewColourAndCopiesItQuietlyOnce) {
  showColor(kNavy);
  app->tester.pressKey(toolkit::keys::kSpace);
  app->tester.pump();
  EXPECT_EQ(app->tester.clipboard(), "#1A2B3C");
  EXPECT_FALSE(app->tester.painted(note(kNavy))) << "a pick is copied without a note";
  EXPECT_NE(app->tester.findTooltip("#1A2B3C · Copy colour"), nullptr);
  EXPECT_FALSE(app->tester.painted("Picked colours will appear here"));
  EXPECT_EQ(app->settings->writesOf("pick.history").back(), R"(["#1A2B3C"])");

  // The same colour again is no new head: nothing goes to the clipboard.
  app->tester.app().engine().setClipboardText("elsewhere");
  app->tester.pressKey(toolkit::keys::kSpace);
  app->tester.pump();
  EXPECT_EQ(app->tester.clipboard(), "elsewhere");
}

TEST_F(PickerViewTest, SpaceActsOnKeyDownOnlyAndIgnoresModifiers) {
  showColor(kNavy);
  app->tester.keyDown(toolkit::keys::kSpace);
  showColor(kRed);
  app->tester.keyRepeat(toolkit::keys::kSpace);
  app->tester.keyRepeat(toolkit::keys::kSpace);
  app->tester.keyUp(toolkit::keys::kSpace);
  EXPECT_EQ(app->settings->writesOf("pick.history"), std::vector<std::string>{R"(["#1A2B3C"])"});

  app->tester.pressKey(toolkit::keys::kSpace, toolkit::kShift);
  EXPECT_EQ(app->settings->writesOf("pick.history").back(), R"(["#C81E28","#1A2B3C"])");
  EXPECT_EQ(app->tester.clipboard(), "#C81E28");
}

TEST_F(PickerViewTest, AClickAnywhereIsAPickAndAnOlderColourMovedToTheHeadIsCopiedAgain) {
  for (PickedColor c : {kNavy, kRed, kNavy}) {
    showColor(c);
    app->desktop->down = true;
    sample();
    app->desktop->down = false;
    sample();
    EXPECT_EQ(app->tester.clipboard(), c.hex());
  }
  EXPECT_EQ(app->settings->writesOf("pick.history").back(), R"(["#1A2B3C","#C81E28"])");
}

TEST_F(PickerViewTest, QuickClicksBetweenTwoSamplesAreEachPickedAndCopied) {
  showColor(kNavy);
  app->desktop->quickClick();
  app->tester.advance(kPressSettle);
  EXPECT_EQ(app->tester.clipboard(), "#1A2B3C");
  app->desktop->color = kRed;
  app->desktop->quickClick();
  app->desktop->color = kNavy;
  app->desktop->quickClick();
  app->tester.advance(kPressSettle);
  EXPECT_EQ(app->tester.clipboard(), "#1A2B3C");
  EXPECT_EQ(app->settings->writesOf("pick.history"),
            (std::vector<std::string>{R"(["#1A2B3C"])", R"(["#C81E28","#1A2B3C"])",
                                      R"(["#1A2B3C","#C81E28"])"}));
  // The samples that follow see the button up: nothing more.
  sample();
  sample();
  EXPECT_EQ(app->settings->writesOf("pick.history").size(), 3u);
}

TEST_F(PickerViewTest, ARefusedCopyShowsNoNoteAndAPickIsStillKept) {
  showColor(kNavy);
  app->tester.backend().refuseClipboard();
  app->tester.tap(app->tester.findText("Copy colour"));
  app->tester.pump();
  EXPECT_EQ(app->tester.clipboard(), "");
  EXPECT_FALSE(app->tester.painted(note(kNavy)));

  app->tester.pressKey(toolkit::keys::kSpace);
  app->tester.pump();
  EXPECT_FALSE(app->tester.painted(note(kNavy)));
  EXPECT_EQ(app->settings->writesOf("pick.history").back(), R"(["#1A2B3C"])");
}

TEST_F(PickerViewTest, TheCopyButtonShowsOneNoteAtATimeForNineHundredMilliseconds) {
  showColor(kNavy);
  app->tester.tap(app->tester.findText("Copy colour"));
  app->tester.pump();
  EXPECT_EQ(app->tester.clipboard(), "#1A2B3C");
  EXPECT_TRUE(app->tester.painted(note(kNavy)));

  app->tester.advance(500ms);
  showColor(kRed);
  app->tester.tap(app->tester.findText("Copy colour"));
  app->tester.pump();
  EXPECT_TRUE(app->tester.painted(note(kRed)));
  EXPECT_FALSE(app->tester.painted(note(kNavy))) << "the earlier note is removed first";
  app->tester.advance(600ms);
  EXPECT_TRUE(app->tester.painted(note(kRed))) << "each note has its own 900 ms";
  app->tester.advance(800ms);
  app->tester.pumpAndSettle();
  EXPECT_FALSE(app->tester.painted(note(kRed)));
}

TEST_F(PickerViewTest, TheStoredHistoryIsShownButNotCopiedAndATileCopiesWithANote) {
  app.reset();
  start(std::map<std::string, std::string>{{"pick.history", R"(["#1A2B3C","#C81E28"])"}});
  app->tester.advance(400ms);
  EXPECT_EQ(app->tester.clipboard(), "");
  toolkit::Element* tile = app->tester.findTooltip("#C81E28 · Copy colour");
  ASSERT_NE(tile, nullptr);
  ASSERT_NE(app->tester.findTooltip("#1A2B3C · Copy colour"), nullptr);
  app->tester.tap(tile);
  app->tester.pump();
  EXPECT_EQ(app->tester.clipboard(), "#C81E28");
  EXPECT_TRUE(app->tester.painted(note(kRed)));
  EXPECT_EQ(app->settings->writesOf("pick.history"), std::vector<std::string>{})
      << "the tile's own action changes no history";
}

// The click on a tile is also a press anywhere on the screen, picked from the pixel under the
// pointer: the tile's own colour, which moves to the head while the button is still down.
TEST_F(PickerViewTest, AClickOnATileMovesItsColourToTheHeadAndCopiesThatColour) {
  app.reset();
  start(std::map<std::string, std::string>{{"pick.history", R"(["#1A2B3C","#C81E28"])"}});
  app->desktop->color = kNavy;
  app->tester.advance(400ms);
  toolkit::Element* tile = app->tester.findTooltip("#C81E28 · Copy colour");
  ASSERT_NE(tile, nullptr);
  const toolkit::Point at = tile->globalRect().center();
  app->tester.pointerMove(at);
  app->tester.pointerDown(at);
  // The probe read the tile's colour at the press.
  app->desktop->color = kRed;
  app->desktop->quickClick();
  app->tester.advance(kPressSettle);
  EXPECT_EQ(app->settings->writesOf("pick.history").size(), 1u) << "picked while still pressed";
  app->tester.pointerUp(at);
  app->tester.pump();
  EXPECT_EQ(app->tester.clipboard(), "#C81E28");
  EXPECT_TRUE(app->tester.painted(note(kRed)));
  EXPECT_EQ(app->settings->writesOf("pick.history"),
            std::vector<std::string>{R"(["#C81E28","#1A2B3C"])"})
      << "moved to the head, no new entry";
}

TEST_F(PickerViewTest, ClearingEmptiesTheHistoryWithoutCopyingAndDisablesTheButton) {
  app.reset();
  start(std::map<std::string, std::string>{{"pick.history", R"(["#1A2B3C"])"}});
  app->tester.tap(app->tester.findTooltip("Clear history"));
  app->tester.pump();
  EXPECT_TRUE(app->tester.painted("Picked colours will appear here"));
  EXPECT_EQ(app->settings->writesOf("pick.history").back(), "[]");
  EXPECT_EQ(app->tester.clipboard(), "");
  app->tester.tap(app->tester.findTooltip("Clear history"));
  EXPECT_EQ(app->settings->writesOf("pick.history").size(), 1u) << "disabled when empty";
}

TEST_F(PickerViewTest, ASamplingFailureShowsTheNoticeWhileTheErrorLasts) {
  showColor(kNavy);
  app->desktop->failWith = "screen gone";
  sample();
  EXPECT_TRUE(app->tester.painted("Could not read the screen colour"));
  EXPECT_FALSE(app->tester.painted("screen gone"));
  EXPECT_TRUE(app->tester.painted("#1A2B3C")) << "the last preview stays";
  // The next sample that reads a new colour clears the error.
  app->desktop->failWith.reset();
  showColor(kRed);
  EXPECT_FALSE(app->tester.painted("Could not read the screen colour"));
}

TEST_F(PickerViewTest, WithoutTheDesktopsLeaveTheNoticeSaysWhyAndAsksAgain) {
  const struct {
    ScreenAccess::Problem problem;
    const char* reason;
  } cases[] = {
      {ScreenAccess::Problem::kRefused, "Screen sharing was refused."},
      {ScreenAccess::Problem::kEnded, "Screen sharing has ended."},
      {ScreenAccess::Problem::kUnavailable, "This desktop does not offer screen sharing."},
      {ScreenAccess::Problem::kStartFailed, "The desktop could not start screen sharing."},
  };
  for (const auto& c : cases) {
    start();
    app->desktop->accessNow.problem = c.problem;
    app->desktop->failWith = "no leave";
    sample();
    EXPECT_TRUE(app->tester.painted("Could not read the screen colour")) << c.reason;
    EXPECT_TRUE(app->tester.painted(c.reason)) << c.reason;
    app->tester.tap(app->tester.findText("Ask again"));
    EXPECT_EQ(app->desktop->askedAgain, 1) << c.reason;
  }
  // A failure that is not about the desktop's leave offers nothing to ask.
  start();
  app->desktop->failWith = "screen gone";
  sample();
  EXPECT_TRUE(app->tester.painted("Could not read the screen colour"));
  EXPECT_FALSE(app->tester.painted("Ask again"));
}

#ifndef _WIN32
// Only Linux has Wayland desktops.
TEST_F(PickerViewTest, OnAWaylandDesktopTheHintSaysWhatWorksThere) {
  setenv("WAYLAND_DISPLAY", "wayland-test", 1);
  start();
  app->desktop->accessNow.pointerOnlyOverOwnWindow = true;
  showColor(kNavy);
  EXPECT_TRUE(app->tester.painted("Press Space to pick the colour under the cursor."));
  EXPECT_FALSE(
      app->tester.painted("Press Space — or left-click anywhere on the screen — to pick."));
  EXPECT_TRUE(app->tester.painted(
      "On this desktop the colour follows the cursor only over this window and other X11 "
      "windows."));
  unsetenv("WAYLAND_DISPLAY");
}
#endif

TEST_F(PickerViewTest, TheFailureNoticeAppearingKeepsTheSwatchAnimationAndTheSelection) {
  auto swatch = [&] { return app->tester.findType<toolkit::AnimatedColorBoxView>().at(0); };
  auto fillOf = [&](const toolkit::Element* e) -> std::optional<std::uint32_t> {
    const toolkit::Rect r = e->globalRect();
    for (const auto& op : app->tester.backend().lastFrame()) {
      if (op.kind == "fillRoundedRect" && op.left == r.x && op.top == r.y) return op.argb;
    }
    return std::nullopt;
  };
  const std::uint32_t navy = 0xFF1A2B3C;
  const std::uint32_t red = 0xFFC81E28;

  // Half of the HEX value selected, and a move from navy towards red under way.
  showColor(kNavy);
  app->tester.advance(500ms);
  const toolkit::Rect hex = app->tester.findText("#1A2B3C")->globalRect();
  app->tester.pointerDown({hex.x + 1, hex.y + 5});
  app->tester.pointerMove({hex.center().x, hex.y + 5});
  app->tester.pointerUp({hex.center().x, hex.y + 5});
  app->desktop->color = kRed;
  sample();
  const toolkit::Element* box = swatch();
  ASSERT_NE(fillOf(box), navy);
  ASSERT_NE(fillOf(box), red);

  // The next sample fails: the notice comes in above the blocks, which keep their elements.
  app->desktop->failWith = "screen gone";
  sample();
  ASSERT_TRUE(app->tester.painted("Could not read the screen colour"));
  EXPECT_EQ(swatch(), box);
  const auto during = fillOf(swatch());
  EXPECT_NE(during, red) << "the swatch jumped to its colour instead of moving on";
  app->tester.advance(500ms);
  EXPECT_EQ(fillOf(swatch()), red);

  app->tester.pressKey('c', toolkit::kControl);
  const std::string selected = app->tester.clipboard();
  EXPECT_FALSE(selected.empty()) << "the selection was lost";
  EXPECT_EQ(selected, std::string("#C81E28").substr(0, selected.size()));
}

TEST_F(PickerViewTest, TheKeepOnTopSwitchAsksTheWindowAndSwallowsAFailure) {
  auto* fake = app->fakeEngine();
  if (fake == nullptr) GTEST_SKIP() << "channel calls are seen on the fake engine only";
  fake->answer("korvel/window", "setKeepAbove", false, "no window manager");
  app->tester.tap(app->tester.findText("Keep on top"));
  app->tester.tap(app->tester.findText("Keep on top"));
  std::vector<std::string> asked;
  for (const auto& call : fake->channelCalls()) {
    if (call.method == "setKeepAbove") asked.push_back(call.arguments);
  }
  EXPECT_EQ(asked, (std::vector<std::string>{R"({"value":true})", R"({"value":false})"}));
}

// The swatch's fill: the 140 x 140 rounded box of radius 16 in the last frame.
std::uint32_t swatchColor(toolkit::testing::Tester& t) {
  for (const auto& op : t.backend().lastFrame()) {
    if (op.kind == "fillRoundedRect" && op.radius == 16 && op.right - op.left == 140)
      return op.argb;
  }
  return 0;
}

TEST_F(PickerViewTest, TheSwatchMovesToANewColourLinearlyOverAHundredAndTwentyMilliseconds) {
  auto* fake = app->fakeEngine();
  if (fake == nullptr) GTEST_SKIP() << "reads the recorded canvas calls of the fake engine";
  showColor(PickedColor{0, 0, 0});
  app->tester.advance(200ms);
  EXPECT_EQ(swatchColor(app->tester), 0xFF000000u);
  app->desktop->color = PickedColor{200, 100, 0};
  // Frame by frame, from the tick that reads the new colour until it has arrived.
  std::vector<int> reds;
  for (int frame = 0; frame < 30; ++frame) {
    app->tester.advance(16ms);
    const int red = static_cast<int>((swatchColor(app->tester) >> 16) & 0xFF);
    if (red > 0 && red < 200) reds.push_back(red);
  }
  // 120 ms at 16 ms a frame: seven or eight frames on the way, in equal steps.
  EXPECT_GE(reds.size(), 6u);
  EXPECT_LE(reds.size(), 8u);
  for (std::size_t i = 2; i < reds.size(); ++i) {
    EXPECT_NEAR(reds[i] - reds[i - 1], reds[1] - reds[0], 2) << "linear";
  }
  EXPECT_EQ(swatchColor(app->tester), 0xFFC86400u);
}

}  // namespace
}  // namespace dapplet
