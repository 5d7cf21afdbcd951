/*
 * Measures the engine's main costs: painting a whole window, repainting only what changed, laying
 * out a paragraph and asking again for a glyph's mask. The two frame benchmarks build their
 * display lists with the same function, at scale 1 or 2, and paint them into a framebuffer in
 * memory. Lists, framebuffers and fonts are made before the timed loops, so that only the work
 * under test counts. The font collection is shared by the whole run.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "engine/src/base/file.h"
#include "engine/src/render/damage.h"
#include "engine/src/render/renderer.h"
#include "engine/src/text/text_layout.h"

namespace engine {
namespace {

// Made on the first call and never deleted, so it stays valid while the static texts of
// pickerFrame are destroyed at exit. The data file is looked for in the data folder beside the
// executable; without it the run aborts.
FontCollection& fonts() {
  static FontCollection* collection = [] {
    std::string error;
    std::optional<EngineData> d =
        EngineData::load(executableDirectory() + "/data/engine.dat", &error);
    if (!d) std::abort();
    return new FontCollection(*d);
  }();
  return *collection;
}

// In logical pixels: at scale 2 the framebuffer is 2200 by 1520.
constexpr Size kWindow{1100, 760};

// A frame as busy as the picker window: a header, a swatch, three text lines, two dozen
// rounded tiles, a footer. Text is laid out once, as the toolkit caches layouts between frames.
DisplayList pickerFrame(float scale, Color swatch) {
  // Filled by the first call and used by every later one. The painting code below picks texts by
  // index, so the order of the push_back calls matters: 0 is the title, 1 to 3 the notation lines,
  // 4 the wrapped hint, 5 the heading of the tiles, 6 the footer.
  static std::vector<std::unique_ptr<TextLayout>> texts;
  if (texts.empty()) {
    TextStyle title;
    title.size = 22;
    title.weight = 700;
    TextStyle body;
    body.size = 14;
    TextStyle mono;
    mono.family = "monospace";
    mono.size = 15;
    ParagraphStyle wrap;
    wrap.maxWidth = 300;
    texts.push_back(std::make_unique<TextLayout>(fonts(), "Dapplet 0.1.0", title));
    texts.push_back(std::make_unique<TextLayout>(fonts(), "HEX  #3A7BD5", mono));
    texts.push_back(std::make_unique<TextLayout>(fonts(), "RGB  58, 123, 213", mono));
    texts.push_back(std::make_unique<TextLayout>(fonts(), "HSL  214, 65%, 53%", mono));
    texts.push_back(std::make_unique<TextLayout>(
        fonts(), "Press Space — or left-click anywhere on the screen — to pick.", body, wrap));
    texts.push_back(std::make_unique<TextLayout>(fonts(), "Picked colours", title));
    texts.push_back(std::make_unique<TextLayout>(fonts(), "Feedback · korvel", body));
  }
  DisplayList list;
  // Everything after this is given in logical pixels, so one set of coordinates serves both
  // scales.
  list.scale(scale, scale);
  list.fillRect({0, 0, kWindow.width, kWindow.height}, Paint::solid(Color::rgb(0xFE, 0xF7, 0xFF)));
  // Header with a shadow-like border.
  list.fillRect({0, 0, kWindow.width, 64}, Paint::solid(Color::rgb(0xF3, 0xED, 0xF7)));
  list.fillRect({0, 63, kWindow.width, 64}, Paint::solid(Color::rgb(0xCA, 0xC4, 0xD0)));
  texts[0]->paint(list, {24, 18}, Paint::solid(Color::rgb(0x1D, 0x1B, 0x20)));
  // Left edges at 950, 994 and 1038; the last circle ends at 1074, inside the 1100 wide window.
  for (int i = 0; i < 3; ++i) {
    list.fillOval(Rect::fromXYWH(kWindow.width - 150 + static_cast<float>(i) * 44, 14, 36, 36),
                  Paint::solid(Color::rgb(0xE8, 0xDE, 0xF8)));
  }
  // Preview card: the swatch and the three notation lines.
  RoundedRect card{{24, 88, 560, 400}, CornerRadii::all(16)};
  list.fillRoundedRect(card, Paint::solid(Color::rgb(0xFF, 0xFF, 0xFF)));
  list.border(card, 1, Paint::solid(Color::rgb(0xCA, 0xC4, 0xD0)));
  RoundedRect swatchBox{{48, 112, 200, 264}, CornerRadii::all(12)};
  list.fillRoundedRect(swatchBox, Paint::solid(swatch));
  list.border(swatchBox, 1, Paint::solid(Color::rgba(0, 0, 0, 40)));
  // The lines sit 32 apart, at y 120, 152 and 184.
  for (int i = 1; i <= 3; ++i)
    texts[i]->paint(list, {224, 120.f + 32 * static_cast<float>(i - 1)},
                    Paint::solid(Color::rgb(0x1D, 0x1B, 0x20)));
  list.fillRoundedRect({{224, 220, 360, 260}, CornerRadii::all(20)},
                       Paint::solid(Color::rgb(0x67, 0x50, 0xA4)));
  texts[4]->paint(list, {48, 290}, Paint::solid(Color::rgb(0x49, 0x45, 0x4F)));
  // History: two dozen tiles.
  texts[5]->paint(list, {608, 88}, Paint::solid(Color::rgb(0x1D, 0x1B, 0x20)));
  // Six columns by four rows, 64 wide tiles with gaps of 12. The last one, 23, is in column 5 and
  // row 3, at x 988 and y 356.
  for (int i = 0; i < 24; ++i) {
    float x = 608 + static_cast<float>(i % 6) * 76;
    int row = i / 6;
    float y = 128 + static_cast<float>(row) * 76;
    RoundedRect tile{Rect::fromXYWH(x, y, 64, 64), CornerRadii::all(12)};
    // Each tile gets its own colour; at 23 the parts are 230 and 48, so neither leaves the range
    // of a byte.
    list.fillRoundedRect(tile, Paint::solid(Color::rgb(static_cast<uint8_t>(i * 10),
                                                       static_cast<uint8_t>(255 - i * 9), 120)));
    list.border(tile, 1, Paint::solid(Color::rgba(0, 0, 0, 40)));
  }
  // Footer.
  list.fillRect({0, kWindow.height - 48, kWindow.width, kWindow.height},
                Paint::solid(Color::rgb(0xF3, 0xED, 0xF7)));
  texts[6]->paint(list, {24, kWindow.height - 34}, Paint::solid(Color::rgb(0x67, 0x50, 0xA4)));
  return list;
}

// Passes no damage list, so every round paints the entire framebuffer. The argument is the scale.
void BM_FullFrame(benchmark::State& state) {
  float scale = static_cast<float>(state.range(0));
  DisplayList list = pickerFrame(scale, Color::rgb(0x3A, 0x7B, 0xD5));
  Framebuffer fb(static_cast<int>(kWindow.width * scale), static_cast<int>(kWindow.height * scale));
  Renderer renderer;
  for (auto _ : state) {
    renderer.render(list, fb, Color::rgb(255, 255, 255));
    // Reading a pixel through DoNotOptimize keeps the compiler from dropping the painting as
    // unused.
    benchmark::DoNotOptimize(fb.pixel(0, 0));
  }
  state.SetLabel(std::to_string(fb.width()) + "x" + std::to_string(fb.height()));
}
BENCHMARK(BM_FullFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The picker's common case: only the swatch changed colour since the last frame.
void BM_DamagedFrame(benchmark::State& state) {
  float scale = static_cast<float>(state.range(0));
  DisplayList before = pickerFrame(scale, Color::rgb(0x3A, 0x7B, 0xD5));
  DisplayList after = pickerFrame(scale, Color::rgb(0xD5, 0x7B, 0x3A));
  Framebuffer fb(static_cast<int>(kWindow.width * scale), static_cast<int>(kWindow.height * scale));
  Renderer renderer;
  // The framebuffer must hold a complete frame first, since the timed rounds paint only the
  // damaged parts.
  renderer.render(before, fb, Color::rgb(255, 255, 255));
  std::vector<IRect> damage;
  for (auto _ : state) {
    // Finding the damage is part of the measured time. It compares the two lists and not the
    // pixels, so each round repaints the same area even though the first one already put the new
    // colour there.
    damage = computeDamage(before, after, fb.bounds());
    renderer.render(after, fb, Color::rgb(255, 255, 255), damage);
    benchmark::DoNotOptimize(fb.pixel(0, 0));
  }
  // The damage of the last round stands for all of them, as the lists never change.
  long long area = 0;
  for (const IRect& r : damage) area += r.area();
  state.SetLabel(std::to_string(area) + " px repainted");
}
BENCHMARK(BM_DamagedFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The argument picks both the text and its language: 0 is English, 1 Japanese, which has no spaces
// to break at. A new layout is built in every round.
void BM_LayoutParagraph(benchmark::State& state) {
  const char* texts[] = {
      "Press Space — or left-click anywhere on the screen — to pick.",
      "スペースキーを押すか、画面のどこかを左クリックすると色を取得します。",
  };
  const char* languages[] = {"en", "ja"};
  TextStyle style;
  style.language = languages[state.range(0)];
  ParagraphStyle wrap;
  wrap.maxWidth = 300;
  for (auto _ : state) {
    TextLayout layout(fonts(), texts[state.range(0)], style, wrap);
    benchmark::DoNotOptimize(layout.height());
  }
  state.SetLabel(languages[state.range(0)]);
}
BENCHMARK(BM_LayoutParagraph)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_GlyphCacheHit(benchmark::State& state) {
  std::shared_ptr<Font> font = fonts().primaryFont("sans-serif", 400);
  uint32_t glyph = font->glyphIndex(U'a');
  // Asked for once before timing, so that the cost of the first request stays out of the loop.
  font->glyphMask(glyph, 28, 1);
  for (auto _ : state) benchmark::DoNotOptimize(&font->glyphMask(glyph, 28, 1));
}
BENCHMARK(BM_GlyphCacheHit);

}  // namespace
}  // namespace engine

// Defines main, so it has to stand outside the namespaces.
BENCHMARK_MAIN();
