// The cost of one frame after a provider change, for a tree the size of the picker window:
// rebuild from the root, layout and paint into a recorded display list.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "toolkit/src/app/app_view.h"
#include "toolkit/src/widgets/align.h"
#include "toolkit/src/widgets/animated_color_box.h"
#include "toolkit/src/widgets/buttons.h"
#include "toolkit/src/widgets/card.h"
#include "toolkit/src/widgets/decorated_box.h"
#include "toolkit/src/widgets/flex.h"
#include "toolkit/src/widgets/icon.h"
#include "toolkit/src/widgets/list_row.h"
#include "toolkit/src/widgets/menu.h"
#include "toolkit/src/widgets/padding.h"
#include "toolkit/src/widgets/page.h"
#include "toolkit/src/widgets/scroll_view.h"
#include "toolkit/src/widgets/selectable_text.h"
#include "toolkit/src/widgets/sized_box.h"
#include "toolkit/src/widgets/tappable.h"
#include "toolkit/src/widgets/text.h"
#include "toolkit/src/widgets/tooltip.h"
#include "toolkit/src/widgets/wrap.h"
#include "toolkit/tests/harness/tester.h"

namespace toolkit {
namespace {

// The state the whole screen is built from: preview colours the large swatch and the HEX row, and
// each history entry becomes one tile.
struct Sample {
  Color preview;
  std::vector<Color> history;
};

class SampleNotifier : public Notifier<Sample> {
 public:
  // Carries the history over unchanged, so only the preview differs between frames and the tiles
  // keep their keys.
  void next(Color c) { setState({c, state().history}); }

 protected:
  Sample build(Ref&) override {
    Sample s{Color(0xFF1A2B3C), {}};
    // Red climbs from 0 to 230 while green falls from 255 to 25, so the 24 colours all differ; i =
    // 1 gives (10, 245, 128), or #0AF580. The tiles rely on this, being keyed by the hex text.
    for (int i = 0; i < 24; ++i) s.history.push_back(Color::fromRgb(i * 10, 255 - i * 10, 128));
    return s;
  }
};

// Shared by the screen, which watches it, and the benchmarks, which fetch its notifier from the
// tester's container to change the state.
const NotifierProvider<SampleNotifier> sampleProvider("sample");

std::string hex(Color c) {
  // Exactly enough for the hash sign, six digits and the terminating null. The mask below drops
  // the alpha, so 0xFF1A2B3C prints as #1A2B3C and never needs eight digits.
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%06X", c.argb() & 0xFFFFFF);
  return buf;
}

ViewPtr pickerLikeScreen() {
  return make<Builder>([](BuildContext& c) -> ViewPtr {
    // Watching here, above the page, makes every provider change rebuild the entire screen rather
    // than just the swatch, which is the cost to be measured.
    const Sample s = c.watch(sampleProvider);
    const ThemeData& theme = themeOf(c);
    // Captures by reference, which holds because it is called only while this build runs. The
    // label has a fixed width of 48 and the value takes the rest of the row.
    auto valueRow = [&](const std::string& label, const std::string& value) {
      return Padding(
          {0, 1, 0, 1},
          Row({SizedBox(48, std::nullopt, Text(label, theme.text.bodySmall)),
               Expanded(SelectableText(value, theme.text.bodyMedium.withFamily("monospace")))}));
    };
    std::vector<ViewPtr> tiles;
    for (const Color& h : s.history) {
      // The innermost builder copies h because it can be called after this loop and the local
      // sample are gone. Keys must stay unique among the tiles, so two equal colours in the
      // history would clash.
      tiles.push_back(Keyed(hex(h), Tooltip(hex(h) + " · Copy colour",
                                            Tappable({.onTap = [] {},
                                                      .builder =
                                                          [h](const Interaction&) {
                                                            return AnimatedColorBox(
                                                                {.color = h,
                                                                 .radius = 12,
                                                                 .borderWidth = 1,
                                                                 .child = SizedBox(56, 56)});
                                                          }}))));
    }
    // Of this panel only the swatch and the HEX text follow the preview. The RGB and HSL values
    // are fixed strings that match the starting colour, so their text stays the same from frame to
    // frame.
    ViewPtr panel = DecoratedBox(
        {.color = theme.colors.surfaceContainerLow, .radius = 20, .borderWidth = 1},
        Padding(EdgeInsets::all(20),
                Row({AnimatedColorBox({.color = s.preview,
                                       .duration = std::chrono::milliseconds(120),
                                       .radius = 16,
                                       .child = SizedBox(140, 140)}),
                     Gap(20, 0),
                     Expanded(Column(
                         {Text("Colour under the cursor", theme.text.titleMedium.withWeight(700)),
                          valueRow("HEX", hex(s.preview)), valueRow("RGB", "rgb(26, 43, 60)"),
                          valueRow("HSL", "hsl(210, 40%, 17%)"),
                          FilledButton(
                              {.label = "Copy colour", .icon = icons::copy(), .onPressed = [] {}}),
                          Text("Press Space — or left-click anywhere on the screen — to pick.",
                               theme.text.bodySmall)},
                         {.crossAxisAlignment = CrossAxisAlignment::kStart}))})));
    ViewPtr content = Column(
        {panel, SwitchRow({.title = "Keep on top", .onChanged = [](bool) {}, .sideInset = 0}),
         Divider(),
         Row({Expanded(Text("Picked colours", theme.text.titleMedium)),
              IconButton({.icon = icons::clearAll(),
                          .onPressed = [] {},
                          .tooltip = "Clear history",
                          .iconSize = 18})}),
         Wrap(std::move(tiles), 10, 10)},
        {.crossAxisAlignment = CrossAxisAlignment::kStretch, .mainAxisSize = MainAxisSize::kMin});
    // The content is held to a width of 720 inside the 1100 wide test window. The callbacks do
    // nothing, as no input is sent; they are there to give the tree the shape of a real window.
    return Page(
        {.title = Row({Text("Dapplet"), Text("v0.1.0", theme.text.bodySmall)},
                      {.mainAxisSize = MainAxisSize::kMin, .spacing = 8}),
         .actions = {IconButton({.icon = icons::sun(), .onPressed = [] {}, .tooltip = "Light"}),
                     MenuButton({.icon = icons::globe(), .tooltip = "Language"}),
                     MenuButton({.icon = icons::more()})},
         .body = KeyHandler(
             [](const KeyEvent&) { return KeyResult::kIgnored; },
             ScrollView({.child = Center(MaxWidth(720, content)), .padding = EdgeInsets::all(24)})),
         .bottomBar = SizedBox(
             std::nullopt, 30,
             Row({Icon(icons::envelope(), 13),
                  Text("Korvel — utilities for your PC · Feedback", theme.text.labelSmall)},
                 {.spacing = 6}))});
  });
}

// Counts the element itself and, by recursion, everything below it, so a leaf gives 1. The
// const_cast is needed because children are visited through a non-const call; the visitor itself
// only counts.
int countElements(const Element& e) {
  int n = 1;
  const_cast<Element&>(e).visitChildren([&](Element& c) { n += countElements(c); });
  return n;
}

void BM_FrameAfterProviderChange(benchmark::State& state) {
  // Building the application and its first tree happens before the timed loop, so the figures hold
  // only the work of later frames.
  testing::Tester t(
      Application({.lightTheme = ThemeData::fromSeed(Color(0xFF3D5AFE), Brightness::kLight),
                   .darkTheme = ThemeData::fromSeed(Color(0xFF3D5AFE), Brightness::kDark),
                   .themeMode = ThemeMode::light,
                   .home = pickerLikeScreen()}),
      {}, {1100, 760});
  auto& notifier = t.container().notifier(sampleProvider);
  std::uint32_t n = 0;
  for (auto _ : state) {
    // A preview change, as a sample under a moving pointer makes; drawn at once (the swatch's
    // animation frames that follow are measured by the same loop, as they cost the same).
    notifier.next(Color(0xFF000000 | (++n * 2654435761u & 0xFFFFFF)));
    t.backend().drawFrame();
  }
  // Walked after the loop has ended, so counting is not part of the measured time. The counters
  // show how large the tree was, which is needed to compare results once the screen changes.
  state.counters["elements"] = countElements(*t.app().root());
  state.counters["texts"] = static_cast<double>(t.paintedTexts().size());
}
BENCHMARK(BM_FrameAfterProviderChange)->Unit(benchmark::kMicrosecond);

// The same on the engine's headless backend: the toolkit's frame plus the engine's text layout
// of the changed line and the rasterising of the damaged area (the swatch and the HEX value).
void BM_FrameAfterProviderChangeOnHeadlessEngine(benchmark::State& state) {
  // Must be set before the tester is constructed and is removed right after, so that testers made
  // later in this process are not affected. The library may call this function several times, and
  // each call sets it again.
  setenv("DAPPLET_TEST_ENGINE", "headless", 1);
  testing::Tester t(
      Application({.lightTheme = ThemeData::fromSeed(Color(0xFF3D5AFE), Brightness::kLight),
                   .darkTheme = ThemeData::fromSeed(Color(0xFF3D5AFE), Brightness::kDark),
                   .themeMode = ThemeMode::light,
                   .home = pickerLikeScreen()}),
      {}, {1100, 760});
  unsetenv("DAPPLET_TEST_ENGINE");
  auto& notifier = t.container().notifier(sampleProvider);
  // Lets a second of the tester's time go by first, longer than the 120 ms swatch animation and
  // the default 200 ms theme animation.
  t.advance(std::chrono::seconds(1));
  std::uint32_t n = 0;
  for (auto _ : state) {
    notifier.next(Color(0xFF000000 | (++n * 2654435761u & 0xFFFFFF)));
    t.backend().runDue();  // the engine draws the requested frame
  }
  // Reported for comparison with the iteration count, since frames here come from running due work
  // and not from a direct drawFrame.
  state.counters["frames"] = t.backend().framesDrawn();
}
BENCHMARK(BM_FrameAfterProviderChangeOnHeadlessEngine)->Unit(benchmark::kMicrosecond);

// The same frame without a rebuild (the engine asking for a redraw): layout and paint only.
void BM_LayoutAndPaintOnly(benchmark::State& state) {
  testing::Tester t(
      Application({.lightTheme = ThemeData::fromSeed(Color(0xFF3D5AFE), Brightness::kLight),
                   .darkTheme = ThemeData::fromSeed(Color(0xFF3D5AFE), Brightness::kDark),
                   .themeMode = ThemeMode::light,
                   .home = pickerLikeScreen()}),
      {}, {1100, 760});
  t.advance(std::chrono::seconds(1));
  // Nothing calls next here, so no provider change marks the tree for rebuilding between frames.
  for (auto _ : state) t.backend().drawFrame();
}
BENCHMARK(BM_LayoutAndPaintOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace toolkit

// Defines main, which runs the benchmarks registered above, so it has to stand outside the
// namespaces.
BENCHMARK_MAIN();
