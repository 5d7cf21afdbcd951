#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/src/core/focus.h"
#include "toolkit/src/widgets/align.h"
#include "toolkit/src/widgets/buttons.h"
#include "toolkit/src/widgets/flex.h"
#include "toolkit/src/widgets/list_row.h"
#include "toolkit/src/widgets/sized_box.h"
#include "toolkit/src/widgets/switch.h"
#include "toolkit/tests/widgets/widget_test_support.h"

namespace toolkit {
namespace {

using testing::inApp;
using testing::Tester;

// A switch whose value lives in a state, as a screen would hold it.
class SwitchHost final : public StatefulView {
 public:
  explicit SwitchHost(bool asRow) : _asRow(asRow) {}
  bool asRow() const { return _asRow; }
  std::unique_ptr<StateBase> createState() const override;

 private:
  bool _asRow;
};

class SwitchHostState final : public State<SwitchHost> {
 public:
  ViewPtr build(BuildContext&) override {
    auto onChanged = [this](bool v) { setState([&] { value = v; }); };
    if (view().asRow()) {
      return Align(Alignment::topLeft(), SizedBox(300, std::nullopt,
                                                  SwitchRow({.title = "Keep on top",
                                                             .value = value,
                                                             .onChanged = onChanged,
                                                             .sideInset = 0})));
    }
    return Align(Alignment::topLeft(), Switch({.value = value, .onChanged = onChanged}));
  }
  bool value = false;
};

std::unique_ptr<StateBase> SwitchHost::createState() const {
  return std::make_unique<SwitchHostState>();
}

bool switchValue(Tester& t) {
  auto hosts = t.findType<SwitchHost>();
  auto* e = static_cast<StatefulElement*>(hosts.at(0));
  return static_cast<SwitchHostState&>(e->state()).value;
}

TEST(SwitchTest, TapsToggleTheSwitchAndTheWholeRow) {
  for (bool asRow : {false, true}) {
    Tester t(inApp(make<SwitchHost>(asRow)));
    // The thumb of the off switch is the small outline-coloured dot.
    Element* target = asRow ? t.findText("Keep on top") : t.findType<SwitchHost>()[0];
    const Point at = asRow ? target->globalRect().center() : Point{26, 16};
    t.tapAt(at);
    EXPECT_TRUE(switchValue(t)) << asRow;
    t.tapAt(at);
    EXPECT_FALSE(switchValue(t)) << asRow;
    if (asRow) {
      // A click on the switch inside the row flips it once, not twice.
      const auto switches =
          t.findAll([](const Element& e) { return e.size().width == 52 && e.size().height == 32; });
      ASSERT_FALSE(switches.empty());
      t.tap(switches.back());
      EXPECT_TRUE(switchValue(t));
    }
  }
}

TEST(ButtonTest, DisabledButtonsIgnoreTapsAndKeysAndLookDisabled) {
  int presses = 0;
  bool enabled = false;
  Tester t(inApp(make<Builder>([&](BuildContext&) {
    std::function<void()> onPressed;
    if (enabled) onPressed = [&] { ++presses; };
    return Align(
        Alignment::topLeft(),
        Row({FilledButton({.label = "Copy colour", .icon = icons::copy(), .onPressed = onPressed}),
             IconButton(
                 {.icon = icons::clearAll(), .onPressed = onPressed, .tooltip = "Clear history"})},
            {.mainAxisSize = MainAxisSize::kMin}));
  })));
  t.tap(t.findText("Copy colour"));
  t.tap(t.findTooltip("Clear history"));
  t.pressKey(keys::kTab);  // nothing to focus: both are disabled
  t.pressKey(keys::kEnter);
  EXPECT_EQ(presses, 0);
  EXPECT_EQ(t.app().focusedNode(), nullptr);
  // The disabled label is drawn in on-surface at 38 %.
  const Color disabled = testing::lightTheme().colors.onSurface.withOpacity(0.38);
  bool found = false;
  for (const auto& op : t.backend().lastFrame()) {
    if (op.kind == "text" && op.text == "Copy colour") found = op.argb == disabled.argb();
  }
  EXPECT_TRUE(found);

  enabled = true;
  t.app().markNeedsBuild();
  t.pump();
  t.tap(t.findText("Copy colour"));
  t.tap(t.findTooltip("Clear history"));
  EXPECT_EQ(presses, 2);
}

TEST(ButtonTest, APressReleasedOutsideTheButtonDoesNothing) {
  int presses = 0;
  Tester t(inApp(Align(Alignment::topLeft(),
                       FilledButton({.label = "Copy", .onPressed = [&] { ++presses; }}))));
  const Rect r = t.findText("Copy")->globalRect();
  t.pointerDown(r.center());
  t.pointerMove({r.x + 300, r.y + 300});
  t.pointerUp({r.x + 300, r.y + 300});
  EXPECT_EQ(presses, 0);
}

// Three buttons inside a key handler that picks on Space, as a screen does.
struct FocusFixture {
  std::vector<std::string> pressed;
  int picks = 0;
  std::vector<KeyKind> seen;

  ViewPtr view() {
    auto button = [this](const std::string& label) {
      return FilledButton(
          {.label = label, .onPressed = [this, label] { pressed.push_back(label); }});
    };
    return inApp(KeyHandler(
        [this](const KeyEvent& e) {
          seen.push_back(e.kind);
          if (!e.isDown() || e.key != keys::kSpace) return KeyResult::kIgnored;
          ++picks;
          return KeyResult::kHandled;
        },
        Align(Alignment::topLeft(), Row({button("One"), button("Two"), button("Three")},
                                        {.mainAxisSize = MainAxisSize::kMin})),
        true));
  }
};

TEST(FocusTest, TabAndShiftTabMoveBetweenControlsAndEnterOrSpaceActivate) {
  FocusFixture f;
  Tester t(f.view());
  t.pressKey(keys::kTab);
  t.pressKey(keys::kEnter);  // One
  t.pressKey(keys::kTab);
  t.pressKey(keys::kSpace);  // Two, and the screen does not pick
  t.pressKey(keys::kTab, kShift);
  t.pressKey(keys::kTab, kShift);  // wraps to Three
  t.pressKey(keys::kEnter);
  EXPECT_EQ(f.pressed, (std::vector<std::string>{"One", "Two", "Three"}));
  EXPECT_EQ(f.picks, 0);
}

TEST(FocusTest, AClickDoesNotMoveFocusToAButton) {
  FocusFixture f;
  Tester t(f.view());
  FocusNode* screen = t.app().focusedNode();
  ASSERT_NE(screen, nullptr);  // the key handler took focus when shown
  t.tap(t.findText("Two"));
  EXPECT_EQ(f.pressed, std::vector<std::string>{"Two"});
  EXPECT_EQ(t.app().focusedNode(), screen);
  // So Space still reaches the screen's handler.
  t.pressKey(keys::kSpace);
  EXPECT_EQ(f.picks, 1);
  EXPECT_EQ(f.pressed.size(), 1u);
}

TEST(FocusTest, KeysReachTheHandlerOnlyWhenNoFocusedControlConsumedThem) {
  FocusFixture f;
  Tester t(f.view());
  t.keyDown(keys::kSpace);
  t.keyRepeat(keys::kSpace);
  t.keyRepeat(keys::kSpace);
  t.keyUp(keys::kSpace);
  EXPECT_EQ(f.picks, 1);  // held down: one pick, repeats and release pass
  EXPECT_EQ(f.seen, (std::vector<KeyKind>{KeyKind::kDown, KeyKind::kRepeat, KeyKind::kRepeat,
                                          KeyKind::kUp}));

  t.pressKey(keys::kTab);  // a button takes focus and consumes Space and Enter
  f.seen.clear();
  t.pressKey(keys::kSpace);
  t.pressKey(keys::kEnter);
  EXPECT_EQ(f.picks, 1);
  EXPECT_TRUE(f.seen.empty());
  // Other keys still bubble up to the handler.
  t.pressKey('x');
  EXPECT_EQ(f.seen.size(), 2u);
  // Space and Enter each activated the focused button instead.
  EXPECT_EQ(f.pressed, (std::vector<std::string>{"One", "One"}));
}

}  // namespace
}  // namespace toolkit
