/*
 * Drives the picker's controller through a fake screen probe and in-memory settings, one timer
 * tick at a time. A tick reads the pointer, the colour under it and the left button; a new press
 * puts the colour at the head of the history and saves it, and a changed sample updates the
 * preview. Presses can also arrive as events, and the tests pin that both routes together give one
 * pick per press. The fixture records every published state, so the number and order of updates
 * are checked as well as the final state. The last test runs against the real settings file.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/src/app/app_providers.h"
#include "core/src/services/settings.h"
#include "core/tests/fake_settings.h"
#include "core/tests/temp_folder.h"
#include "picker/src/di.h"
#include "picker/src/logic/screen_probe.h"
#include "toolkit/src/async/manual_task_runner.h"
#include "toolkit/src/state/provider_container.h"

namespace dapplet {
namespace {

using korvel::testing::FakeSettings;
using History = std::vector<PickedColor>;

const PickedColor red(255, 0, 0);
const PickedColor green(0, 255, 0);
const PickedColor blue(0, 0, 255);
// Its hex text is #123456, the form in which it appears in the stored histories below.
const PickedColor teal(18, 52, 86);

// What the desktop shows at one tick.
struct Sample {
  // The default lets most tests name only a colour and a button. An empty position stands for a
  // pointer that could not be read. Designated initialisers must follow the order of these fields.
  std::optional<ScreenPoint> position = ScreenPoint{10, 20};
  std::optional<PickedColor> color;
  bool down = false;
};

// A probe that answers from the current sample and remembers what it was asked.
class FakeProbe final : public ScreenProbe {
 public:
  std::optional<ScreenPoint> cursorPos() override {
    asked.push_back("cursorPos");
    return now.position;
  }
  std::optional<PickedColor> colorAt(int x, int y) override {
    asked.push_back("colorAt " + std::to_string(x) + "," + std::to_string(y));
    // The call is logged before it throws, and the button is not reached in such a tick if the
    // controller asks for it after the colour.
    if (failColorWith) throw std::runtime_error(*failColorWith);
    return now.color;
  }
  bool leftButtonDown() override {
    asked.push_back("leftButtonDown");
    return now.down;
  }
  bool watchPresses(const ProbeLoop&, std::function<void()> onPress) override {
    // A refusal leaves tellPress empty, so a test must not call it in this mode.
    if (!seesPresses) return false;
    tellPress = std::move(onPress);
    return true;
  }
  // Handing over the list also empties it, so each queued press is delivered once.
  std::vector<ScreenPress> takePresses() override { return std::exchange(presses, {}); }
  ScreenAccess access() const override { return {leaveProblem, false}; }

  ScreenAccess::Problem leaveProblem = ScreenAccess::Problem::kNone;
  bool seesPresses = true;
  std::function<void()> tellPress;
  std::vector<ScreenPress> presses;
  // Answers are taken from here at the time of the call, so a test changes the desktop by
  // assigning a new sample.
  Sample now;
  std::optional<std::string> failColorWith;
  std::vector<std::string> asked;
};

class PickerControllerTest : public ::testing::Test {
 protected:
  // Builds a fresh container over the given stored settings. A test may call it again for another
  // case: the settings and the controller are new then, but the probe is the same and published is
  // not cleared.
  void start(std::map<std::string, std::string> stored = {}) {
    settings = std::make_shared<FakeSettings>(std::move(stored));
    container = std::make_unique<toolkit::ProviderContainer>(std::vector<toolkit::Override>{
        korvel::settingsServiceProvider.overrideWithValue(settings),
        screenProbeProvider.overrideWithValue(probe),
    });
    // Reading first builds the controller, so the listener below records only later changes and
    // not the initial state.
    container->read(pickerProvider);
    subscription = container->listen(
        pickerProvider,
        [this](const PickerState&, const PickerState& next) { published.push_back(next); });
  }

  // One timer tick; returns the states it published.
  std::vector<PickerState> tick(Sample sample) {
    // The sample has to be in place before the refresh, and published is emptied so that the
    // result holds this tick's states alone.
    probe->now = sample;
    published.clear();
    controller().refreshPreview();
    return published;
  }

  PickerController& controller() { return container->notifier(pickerProvider); }
  PickerState state() { return container->read(pickerProvider); }
  // Returns every value written to the key, in order, so a test can count the saves and not just
  // see the last one.
  std::vector<std::string> savedHistories() const { return settings->writesOf("pick.history"); }

  std::shared_ptr<FakeSettings> settings;
  // Made with the fixture, before start(), so a test can set the probe up before the controller
  // exists.
  std::shared_ptr<FakeProbe> probe = std::make_shared<FakeProbe>();
  std::unique_ptr<toolkit::ProviderContainer> container;
  // Declared after the container, so it is destroyed before it.
  toolkit::Subscription subscription;
  std::vector<PickerState> published;
};

TEST(PickerHistoryTest, DecodeKeepsTheColoursInStoredOrderAndSkipsTheRest) {
  // Anything but a complete JSON array gives an empty history. Inside an array, only strings that
  // parse as a colour are kept: "junk" and 5 are passed over, and the second #FF0000 stays, since
  // decoding does not remove duplicates. Nested values are not searched.
  const struct {
    std::optional<std::string> text;
    History expected;
  } cases[] = {
      {std::nullopt, {}},
      {"", {}},
      {"[]", {}},
      {"not json", {}},
      {"[\"#FF0000\"", {}},
      {"{\"a\": \"#FF0000\"}", {}},
      {"\"#FF0000\"", {}},
      {"[\"#ff0000\", \"#00FF00\", \"junk\", 5, \"#FF0000\"]", {red, green, red}},
      {"[null, {\"c\": \"#0000FF\"}, [\"#0000FF\"], true, \" #123456 \", \"0000FF\"]",
       {teal, blue}},
      {"[\"#FF000\", \"##FF0000\", \"#FF00000\", \"#GG0000\"]", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PickerController::_decodeHistory(c.text), c.expected) << c.text.value_or("(nothing)");
  }
}

TEST(PickerHistoryTest, DecodeSurvivesDeepNesting) {
  // A parser that recurses for each bracket could run out of stack at 100,000 levels. The result
  // is empty in any case, as the outer array holds no string.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  EXPECT_TRUE(PickerController::_decodeHistory(deep).empty());
}

TEST(PickerHistoryTest, EncodesCompactHexTextsNewestFirst) {
  EXPECT_EQ(PickerController::_encodeHistory({}), "[]");
  EXPECT_EQ(PickerController::_encodeHistory({teal, PickedColor(10, 20, 30)}),
            "[\"#123456\",\"#0A141E\"]");
  // Thirty equal entries exceed the limit of 24 applied by a pick, which shows that neither
  // encoding nor decoding trims or merges the list.
  const History many(30, teal);
  EXPECT_EQ(PickerController::_decodeHistory(PickerController::_encodeHistory(many)), many);
}

TEST_F(PickerControllerTest, BuildsFromTheStoredHistoryWithoutTouchingTheProbe) {
  start({{"pick.history", "[\"#0000ff\",\"#FF0000\",\"#00ff00\"]"}});
  EXPECT_EQ(state().history(), (History{blue, red, green}));
  EXPECT_FALSE(state().preview());
  EXPECT_FALSE(state().error());
  EXPECT_FALSE(state().clickWasDown());
  // Building must not sample the screen, because a failing probe would otherwise break start-up
  // instead of showing as an error on a tick.
  EXPECT_TRUE(probe->asked.empty());
  // Loading does not write back either, even though the stored texts here are partly in lower
  // case.
  EXPECT_TRUE(settings->writes.empty());
}

TEST_F(PickerControllerTest, PicksOncePerPressAndFollowsThePointerWhileHeld) {
  start();
  // The states column counts updates: a new press gives two, one for the history and one for the
  // preview with the button, while a release or a new colour under a held button gives one. An
  // unchanged sample gives none. Dragging from red to green and blue leaves the history at red,
  // because only the change from up to down picks.
  const struct {
    const char* step;
    Sample sample;
    size_t states;  // published by the tick
    History history;
  } ticks[] = {
      {"up over red", {.color = red}, 1, {}},
      {"resting", {.color = red}, 0, {}},
      {"press over red", {.color = red, .down = true}, 2, {red}},
      {"held, still", {.color = red, .down = true}, 0, {red}},
      {"held, over green", {.color = green, .down = true}, 1, {red}},
      {"held, over blue", {.color = blue, .down = true}, 1, {red}},
      {"released", {.color = blue}, 1, {red}},
      {"press over blue", {.color = blue, .down = true}, 2, {blue, red}},
      {"released", {.color = blue}, 1, {blue, red}},
      {"press over red again", {.color = red, .down = true}, 2, {red, blue}},
  };
  for (const auto& t : ticks) {
    SCOPED_TRACE(t.step);
    const auto states = tick(t.sample);
    EXPECT_EQ(states.size(), t.states);
    EXPECT_EQ(state().history(), t.history);
    EXPECT_EQ(state().preview(), t.sample.color);
    EXPECT_EQ(state().clickWasDown(), t.sample.down);
  }
  // Three presses give three saves and nothing is written in between. The last one moves red back
  // to the head instead of adding it twice.
  EXPECT_EQ(savedHistories(),
            (std::vector<std::string>{"[\"#FF0000\"]", "[\"#0000FF\",\"#FF0000\"]",
                                      "[\"#FF0000\",\"#0000FF\"]"}));
}

TEST_F(PickerControllerTest, EachPressSeenAsAnEventIsOnePickWhateverTheSamplesSee) {
  start();
  // The fake ignores the loop, so an empty one will do. The test must stop if this fails, as
  // calling the empty tellPress would throw.
  ASSERT_TRUE(controller().watchPresses({}));
  // How a press reached the controller: told at once by the loop, read by the probe along with
  // the next sample (its event came in with the sample's reply), or seen by a sample alone.
  enum class Press { kNone, kTold, kWithSample };
  // The history column shows which route made the pick. In the quick click the samples never see
  // the button down, and green is recorded although the preview is red. Once an event has picked,
  // the next sample that finds the button down must not pick again. With no event, the sample's
  // own change from up to down still counts.
  const struct {
    const char* step;
    Press press;
    std::optional<PickedColor> pressColor;
    Sample sample;
    History history;
  } steps[] = {
      {"resting over red", Press::kNone, {}, {.color = red}, {}},
      {"a quick click over green between two samples",
       Press::kTold,
       green,
       {.color = red},
       {green}},
      {"told, then the sample sees it held",
       Press::kTold,
       blue,
       {.color = blue, .down = true},
       {blue, green}},
      {"still held", Press::kNone, {}, {.color = blue, .down = true}, {blue, green}},
      {"released", Press::kNone, {}, {.color = blue}, {blue, green}},
      {"read with the sample that sees it held",
       Press::kWithSample,
       red,
       {.color = red, .down = true},
       {red, blue, green}},
      {"released", Press::kNone, {}, {.color = red}, {red, blue, green}},
      {"a press without a colour is used up",
       Press::kTold,
       std::nullopt,
       {.color = teal, .down = true},
       {red, blue, green}},
      {"released", Press::kNone, {}, {.color = teal}, {red, blue, green}},
      {"a press the events missed: the sample picks",
       Press::kNone,
       {},
       {.color = teal, .down = true},
       {teal, red, blue, green}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    // Both event routes queue the press, but only kTold calls the callback. With kWithSample the
    // controller has to find the press itself during the tick.
    if (s.press != Press::kNone) probe->presses.push_back({{10, 20}, s.pressColor});
    if (s.press == Press::kTold) probe->tellPress();
    tick(s.sample);
    EXPECT_EQ(state().history(), s.history);
    EXPECT_EQ(state().clickWasDown(), s.sample.down);
  }
  // The four picks are green, blue, red and teal.
  EXPECT_EQ(savedHistories().size(), 4u) << "one write per pick, none for the repeats";
}

TEST_F(PickerControllerTest, WithoutEventsTheSamplesPickAsBefore) {
  // Must be set before watchPresses is called, as that is where the fake decides.
  probe->seesPresses = false;
  start();
  EXPECT_FALSE(controller().watchPresses({}));
  tick({.color = red});
  tick({.color = green, .down = true});
  tick({.color = green});
  EXPECT_EQ(state().history(), History{green});
}

TEST_F(PickerControllerTest, APressPublishesTheHistoryFirstThenThePreview) {
  start();
  tick({.color = red});
  const auto states = tick({.color = green, .down = true});
  ASSERT_EQ(states.size(), 2u);
  // The pick is published before the sample is, so this state pairs the new history with the old
  // preview and the old button.
  EXPECT_EQ(states[0].history(), History{green});
  EXPECT_EQ(states[0].preview(), red);
  EXPECT_FALSE(states[0].clickWasDown());
  EXPECT_EQ(states[1].history(), History{green});
  EXPECT_EQ(states[1].preview(), green);
  EXPECT_TRUE(states[1].clickWasDown());
  // A preview update leaves an empty string here, whereas a freshly built state has no error value
  // at all.
  EXPECT_EQ(states[1].error(), "");
}

TEST_F(PickerControllerTest, APressWithoutAColourIsUsedUp) {
  start();
  tick({.color = red});
  const auto atPress = tick({.color = std::nullopt, .down = true});
  // The one state is the button's change; there was no colour to add to the history.
  ASSERT_EQ(atPress.size(), 1u);
  EXPECT_TRUE(state().clickWasDown());
  EXPECT_EQ(state().preview(), red) << "a sample without a colour keeps the preview";

  // A colour appears while the button is still held, so the preview follows it but nothing is
  // picked.
  tick({.color = green, .down = true});  // still the same press
  EXPECT_TRUE(state().history().empty());
  EXPECT_EQ(state().preview(), green);

  // The button must be seen up before the next press can count as new.
  tick({.color = green});
  tick({.color = green, .down = true});
  EXPECT_EQ(state().history(), History{green});
}

TEST_F(PickerControllerTest, ASampleWithoutAPositionChangesNothing) {
  start();
  tick({.color = red});
  // Drops the calls of the first tick, so the check below sees only those of the second.
  probe->asked.clear();
  const auto states = tick({.position = std::nullopt, .color = blue, .down = true});
  EXPECT_TRUE(states.empty());
  // Without a position the tick ends at once. Reading the button anyway would record the press as
  // seen and lose the pick.
  EXPECT_EQ(probe->asked, std::vector<std::string>{"cursorPos"});
  EXPECT_FALSE(state().clickWasDown());

  // The press is still new at the next sample that has a position.
  tick({.color = blue, .down = true});
  EXPECT_EQ(state().history(), History{blue});
}

TEST_F(PickerControllerTest, AsksForThePixelAtThePointerAsItIs) {
  start();
  // Screens to the left of the main one have negative coordinates, so the value must reach the
  // probe without being clamped to zero.
  tick({.position = ScreenPoint{-1280, 7}, .color = teal});
  EXPECT_EQ(probe->asked,
            (std::vector<std::string>{"cursorPos", "colorAt -1280,7", "leftButtonDown"}));
}

TEST_F(PickerControllerTest, ASamplingErrorStaysUntilAPreviewUpdate) {
  start();
  tick({.color = red});
  probe->failColorWith = "screen went away";
  // The second round repeats the same message and must still publish, so errors are not filtered
  // as unchanged the way samples are.
  for (int i = 0; i < 2; ++i) {
    const auto states = tick({.color = red});
    ASSERT_EQ(states.size(), 1u) << "every failing tick publishes";
    EXPECT_EQ(states[0].error(), "screen went away");
    EXPECT_EQ(states[0].preview(), red);
  }
  probe->failColorWith.reset();

  EXPECT_TRUE(tick({.color = red}).empty()) << "same colour, same button: nothing to update";
  EXPECT_EQ(state().error(), "screen went away");
  // Only the button differs here, since a missing colour keeps the old preview. The message goes
  // away with a changed preview, as the green sample below shows.
  tick({.color = std::nullopt, .down = true});
  EXPECT_EQ(state().error(), "screen went away") << "a button-only update keeps the error";

  tick({.color = green, .down = true});
  EXPECT_EQ(state().error(), "");
}

TEST_F(PickerControllerTest, ColoursReadWithoutTheDesktopsLeaveKeepTheNoticeUntilItIsGiven) {
  // A refused portal: the probe still reads XWayland's windows, and the notice with its way to
  // ask again stays while the preview follows them.
  start();
  probe->leaveProblem = ScreenAccess::Problem::kRefused;
  probe->failColorWith = "screen sharing was refused";
  // The failing read puts the message into the state; the access problem alone is not what sets
  // it.
  tick({.color = red});
  probe->failColorWith.reset();
  // Normally a new preview clears the error. While access() reports a problem, the preview moves
  // on and the message stays.
  tick({.color = green});
  EXPECT_EQ(state().preview(), green);
  EXPECT_EQ(state().error(), "screen sharing was refused");

  probe->leaveProblem = ScreenAccess::Problem::kNone;
  // Blue differs from the green shown before, so this is a preview update, and with the problem
  // gone it clears the message.
  tick({.color = blue});
  EXPECT_EQ(state().preview(), blue);
  EXPECT_EQ(state().error(), "");
}

TEST_F(PickerControllerTest, AProbeThatCannotBeMadeFailsEveryTick) {
  int attempts = 0;
  settings = std::make_shared<FakeSettings>();
  // Replaces the fixture's usual container, because the probe has to come from a function that
  // throws and not from a ready value.
  container = std::make_unique<toolkit::ProviderContainer>(std::vector<toolkit::Override>{
      korvel::settingsServiceProvider.overrideWithValue(settings),
      screenProbeProvider.overrideWith([&](toolkit::Ref&) -> std::shared_ptr<ScreenProbe> {
        ++attempts;
        throw std::runtime_error("cannot find GetPixel in gdi32.dll");
      }),
  });
  std::vector<std::string> errors;
  auto s = container->listen(pickerProvider, [&](const PickerState&, const PickerState& next) {
    errors.push_back(next.error().value_or("(nothing)"));
  });
  for (int i = 0; i < 3; ++i) controller().refreshPreview();
  // Each tick must report the failure again, although the probe is asked for only once.
  EXPECT_EQ(errors, std::vector<std::string>(3, "cannot find GetPixel in gdi32.dll"));
  EXPECT_EQ(attempts, 1) << "a failed probe stays failed";
}

TEST_F(PickerControllerTest, KeepsTheNewestTwentyFourDistinctFromThePick) {
  // Equality is judged against the picked colour alone: both reds of the second case give way to
  // one at the head, while the two greens of the third stay, as green was not picked.
  const struct {
    const char* name;
    History stored;
    PickedColor pick;
    History expected;
  } cases[] = {
      {"moves an entry to the head", {blue, red, green}, red, {red, blue, green}},
      {"drops every equal entry", {red, green, red, blue}, red, {red, green, blue}},
      {"keeps other duplicates", {green, red, green}, blue, {blue, green, red, green}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    start({{"pick.history", PickerController::_encodeHistory(c.stored)}});
    // This sample with the button up only sets the preview; the press follows in the next one.
    tick({.color = c.pick});
    tick({.color = c.pick, .down = true});
    EXPECT_EQ(state().history(), c.expected);
  }

  History full;
  // Thirty different blues, with 0 at the head as the newest and 29 at the end as the oldest.
  for (int i = 0; i < 30; ++i) full.push_back(PickedColor(0, 0, i));
  start({{"pick.history", PickerController::_encodeHistory(full)}});
  EXPECT_EQ(state().history().size(), 30u) << "a loaded history is taken as it is";

  // Picking an entry that is already present also cuts the list to 24: blue 5 comes first, then 0
  // to 4 and 6 to 23, and 24 to 29 fall away.
  tick({.color = PickedColor(0, 0, 5), .down = true});
  History expected{PickedColor(0, 0, 5)};
  for (int i = 0; expected.size() < 24; ++i) {
    if (i != 5) expected.push_back(PickedColor(0, 0, i));
  }
  EXPECT_EQ(state().history(), expected);
  EXPECT_EQ(PickerController::_decodeHistory(savedHistories().back()), expected);

  // The button was left down by the pick above, so it has to be released before red can count as a
  // new press.
  tick({.color = red});
  tick({.color = red, .down = true});
  ASSERT_EQ(state().history().size(), 24u);
  EXPECT_EQ(state().history().front(), red);
  EXPECT_EQ(state().history().back(), PickedColor(0, 0, 22)) << "the oldest is dropped";
}

TEST_F(PickerControllerTest, SpacePicksThePreviewIfThereIsOne) {
  start({{"pick.history", "[\"#00FF00\"]"}});
  // There has been no sample yet, so there is no colour to pick: nothing may be published or
  // saved.
  controller().pickPreview();
  EXPECT_TRUE(published.empty());
  EXPECT_TRUE(settings->writes.empty());

  tick({.color = teal});
  // Removes the tick's own preview state, leaving only what pickPreview publishes.
  published.clear();
  controller().pickPreview();
  ASSERT_EQ(published.size(), 1u);
  EXPECT_EQ(state().history(), (History{teal, green}));
  EXPECT_EQ(savedHistories(), std::vector<std::string>{"[\"#123456\",\"#00FF00\"]"});
}

TEST_F(PickerControllerTest, ClearingStoresTheEmptyHistoryEvenWhenAlreadyEmpty) {
  start({{"pick.history", "[\"#00FF00\"]"}});
  controller().clearHistory();
  controller().clearHistory();
  // Both calls publish and both write, so clearing has no shortcut for a history that is already
  // empty.
  EXPECT_EQ(published.size(), 2u);
  EXPECT_TRUE(state().history().empty());
  EXPECT_EQ(savedHistories(), (std::vector<std::string>{"[]", "[]"}));
}

TEST(PickerStateTest, CopyWithReplacesOnlyWhatIsGiven) {
  const PickerState start(red, {green}, "old", true);
  const PickerState same = start.copyWith({});
  EXPECT_EQ(same.preview(), red);
  EXPECT_EQ(same.history(), History{green});
  EXPECT_EQ(same.error(), "old");
  EXPECT_TRUE(same.clickWasDown());

  // An empty history and an empty error are given values and must replace the old ones. Only
  // fields left out keep their value.
  const PickerState changed = start.copyWith({.history = History{}, .error = ""});
  EXPECT_EQ(changed.preview(), red);
  EXPECT_TRUE(changed.history().empty());
  EXPECT_EQ(changed.error(), "");
  EXPECT_TRUE(changed.clickWasDown());
  EXPECT_EQ(start.history(), History{green}) << "the original is untouched";
}

TEST(PickerStoreTest, APickReachesTheSettingsFileAndComesBackAtTheNextStart) {
  korvel::testing::TempFolder dir;
  auto ui = std::make_shared<toolkit::ManualTaskRunner>();
  auto probe = std::make_shared<FakeProbe>();
  // The button is down from the first sample, and a new controller starts with it up, so a single
  // refresh makes the pick.
  probe->now = {.color = teal, .down = true};
  {
    auto store = std::make_shared<korvel::JsonSettingsService>(dir.str(), ui);
    toolkit::ProviderContainer container({korvel::settingsServiceProvider.overrideWithValue(store),
                                          screenProbeProvider.overrideWithValue(probe)});
    container.notifier(pickerProvider).refreshPreview();
    // Once this later write is done, the earlier one for the history is too, which gives the test
    // something to wait for.
    auto written = store->setString("marker", "x");  // queued after the history's write
    ASSERT_TRUE(ui->runUntil([&] { return written.isDone(); }));
  }
  // The history is itself a JSON text stored as a string inside the settings JSON, so its inner
  // quotes appear escaped in the file.
  EXPECT_NE(korvel::testing::readBytes(dir.path() / "settings.json")
                .find("\"pick.history\": \"[\\\"#123456\\\"]\""),
            std::string::npos);

  auto store = std::make_shared<korvel::JsonSettingsService>(dir.str(), ui);
  toolkit::ProviderContainer container({korvel::settingsServiceProvider.overrideWithValue(store),
                                        screenProbeProvider.overrideWithValue(probe)});
  // No refresh is made on this second container, so teal can only have come from the file,
  // although the probe still reports a press over it.
  EXPECT_EQ(container.read(pickerProvider).history(), History{teal});
}

}  // namespace
}  // namespace dapplet
