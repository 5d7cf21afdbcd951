/*
 * Records one fixed page into a display list, from top to bottom, as the subject of image
 * comparisons. A running `y` carries the layout: each block draws at it and then moves it down, so
 * changing one block's height shifts everything below. Some positions come from measured text,
 * which makes the result depend on the fonts as well as on the constants. Since the page is
 * compared pixel by pixel, any change to a number here calls for new reference images.
 */
#include "engine/tests/golden_scene.h"

#include <string>

#include "engine/src/text/text_layout.h"
#include "engine/tests/sample_texts.h"

namespace engine::testing {

namespace {

constexpr Color kInk = Color::rgb(0x1D, 0x1B, 0x20);
constexpr Color kMuted = Color::rgb(0x49, 0x45, 0x4F);
constexpr Color kOutline = Color::rgb(0xCA, 0xC4, 0xD0);
constexpr Color kCard = Color::rgb(0xFF, 0xFF, 0xFF);
constexpr float kMargin = 20;
constexpr float kColumn = 300;  // text width of a hint
constexpr float kPad = 12;

// Lays out and records in one step. The layout is finished with once it has been painted into the
// list.
float text(DisplayList& list, FontCollection& fonts, std::string_view s, Point at,
           const TextStyle& style, Color color, ParagraphStyle paragraph = {}) {
  TextLayout layout(fonts, s, style, paragraph);
  layout.paint(list, at, Paint::solid(color));
  return layout.height();
}

// A `lineHeight` of 0 is the default here; only the hints pass one, 20.
TextStyle style(float size, int weight, std::string family = "sans-serif", float lineHeight = 0) {
  TextStyle s;
  s.family = std::move(family);
  s.size = size;
  s.weight = weight;
  s.lineHeight = lineHeight;
  return s;
}

}  // namespace

Size recordGoldenScene(DisplayList& list, FontCollection& fonts) {
  // Two margins, two cards of 324 and a gap of 16 make 704. The columns start at 20 and 360, and
  // the second ends at 684, one margin short of the edge.
  const float width = kMargin * 2 + (kColumn + kPad * 2) * 2 + 16;
  float y = kMargin;

  // Header: a gradient under a rounded clip, with white text.
  list.save();
  list.clipRoundedRect({Rect::fromXYWH(kMargin, y, width - kMargin * 2, 64), CornerRadii::all(16)});
  // Larger than the header on purpose of the clip: only the part inside the rounded 64-pixel band
  // remains visible.
  list.fillRect(Rect::fromXYWH(0, 0, width, 200),
                Paint::linear({kMargin, 0}, {width - kMargin, 0},
                              {{0, Color::rgb(0x67, 0x50, 0xA4)},
                               {0.6f, Color::rgb(0x7D, 0x52, 0x60)},
                               {1, Color::rgb(0xE8, 0xA0, 0x70)}}));
  // Ends the clip before the text, which is therefore drawn unclipped.
  list.restore();
  text(list, fonts, "Dapplet", {kMargin + 20, y + 14}, style(26, 800), Color::rgb(255, 255, 255));
  text(list, fonts, "Colour under the cursor", {kMargin + 150, y + 24}, style(15, 400),
       Color::rgba(255, 255, 255, 200));
  y += 64 + 16;

  // Every weight.
  float x = kMargin;
  for (auto [label, weight] : {std::pair{"Regular 400", 400}, std::pair{"Semibold 600", 600},
                               std::pair{"Bold 700", 700}, std::pair{"Extra bold 800", 800}}) {
    TextLayout layout(fonts, label, style(16, weight));
    layout.paint(list, {x, y}, Paint::solid(kInk));
    // Each label starts 24 past the measured end of the one before, so the row needs no fixed
    // widths.
    x += layout.longestLine() + 24;
  }
  y += 28;

  // Monospace.
  text(list, fonts, "HEX #3A7BD5  RGB 58, 123, 213  HSL 214, 65%, 53%", {kMargin, y},
       style(14, 400, "monospace"), kMuted);
  y += 28;

  // A long name cut with an ellipsis, in a bordered box.
  RoundedRect nameBox{Rect::fromXYWH(kMargin, y, kColumn + kPad * 2, 40), CornerRadii::all(8)};
  list.fillRoundedRect(nameBox, Paint::solid(kCard));
  list.border(nameBox, 1, Paint::solid(kOutline));
  ParagraphStyle oneLine;
  oneLine.maxWidth = kColumn;
  // One line of at most 300 is too short for this text, which forces the ellipsis.
  oneLine.maxLines = 1;
  text(list, fonts, "Extremely long colour name that keeps going well past the edge of its box",
       {kMargin + kPad, y + 11}, style(14, 600), kInk, oneLine);

  // An opacity layer: the circles blend with each other first, then with the page.
  float lx = kMargin + kColumn + kPad * 2 + 40;
  // The circles are 52 wide and 30 apart, so neighbours overlap by 22. Everything up to the
  // matching restore is faded as one picture; fading each circle by itself would let the lower
  // ones show through.
  list.saveLayer(0.55f);
  list.fillOval(Rect::fromXYWH(lx, y - 6, 52, 52), Paint::solid(Color::rgb(0xE5, 0x39, 0x35)));
  list.fillOval(Rect::fromXYWH(lx + 30, y - 6, 52, 52), Paint::solid(Color::rgb(0x43, 0xA0, 0x47)));
  list.fillOval(Rect::fromXYWH(lx + 60, y - 6, 52, 52), Paint::solid(Color::rgb(0x1E, 0x88, 0xE5)));
  list.restore();
  // A star, even-odd, across the layer's edge.
  Path star;
  Point c{lx + 190, y + 20};
  // The tables already list the points in drawing order: top, lower right, upper left, upper
  // right, lower left. The outline crosses itself and winds twice around the centre, so even-odd
  // leaves the middle pentagon open.
  for (int i = 0; i < 5; ++i) {
    // Points of a pentagram, every second vertex of a pentagon.
    static const float kX[5] = {0, 0.5878f, -0.9511f, 0.9511f, -0.5878f};
    static const float kY[5] = {-1, 0.8090f, -0.3090f, -0.3090f, 0.8090f};
    Point p{c.x + kX[i] * 26, c.y + kY[i] * 26};
    if (i == 0) {
      star.moveTo(p);
    } else {
      star.lineTo(p);
    }
  }
  // Draws the fifth edge, from the lower left back to the top.
  star.close();
  star.setFillRule(FillRule::kEvenOdd);
  list.fillPath(star, Paint::solid(Color::rgb(0xF9, 0xA8, 0x25)));
  y += 56;

  // Tiles: rounded swatches with one-pixel borders.
  const Color tiles[] = {
      Color::rgb(0x3A, 0x7B, 0xD5), Color::rgb(0xE5, 0x39, 0x35), Color::rgb(0x43, 0xA0, 0x47),
      Color::rgb(0xFD, 0xD8, 0x35), Color::rgb(0x8E, 0x24, 0xAA), Color::rgb(0x00, 0x89, 0x7B),
      Color::rgb(0xFF, 0xFF, 0xFF), Color::rgb(0x21, 0x21, 0x21), Color::rgb(0xF4, 0x8F, 0xB1),
      Color::rgb(0x79, 0x55, 0x48), Color::rgb(0x90, 0xA4, 0xAE), Color::rgb(0xFF, 0x70, 0x43),
  };
  x = kMargin;
  for (Color t : tiles) {
    RoundedRect tile{Rect::fromXYWH(x, y, 40, 40), CornerRadii::all(10)};
    list.fillRoundedRect(tile, Paint::solid(t));
    list.border(tile, 1, Paint::solid(Color::rgba(0, 0, 0, 40)));
    // Tiles of 40 with gaps of 8. Twelve of them bring `x` from 20 to 596, where the pill starts;
    // it ends at 676, inside the margin.
    x += 48;
  }
  // Three corners have a radius of half the height, 32, and are fully round; the remaining one is
  // nearly square.
  RoundedRect pill{Rect::fromXYWH(x, y + 4, 80, 32), {16, 16, 4, 16}};
  list.fillRoundedRect(pill, Paint::solid(Color::rgb(0xE8, 0xDE, 0xF8)));
  list.border(pill, 1, Paint::solid(Color::rgb(0x65, 0x55, 0x8F)));
  text(list, fonts, "Copy", {x + 22, y + 12}, style(13, 600), Color::rgb(0x21, 0x00, 0x5D));
  y += 40 + 20;

  // The hints, in cards, two columns.
  float columnY[2] = {y, y};
  for (size_t i = 0; i < kPickHints.size(); ++i) {
    int col = static_cast<int>(i % 2);
    float cx = kMargin + static_cast<float>(col) * (kColumn + kPad * 2 + 16);
    TextStyle hint = style(14, 400, "sans-serif", 20);
    // Set before the layout is made, since the language takes part in choosing fonts for Han text.
    hint.language = std::string(kPickHints[i].language);
    ParagraphStyle wrap;
    wrap.maxWidth = kColumn;
    TextLayout layout(fonts, kPickHints[i].text, hint, wrap);
    // The text is measured before the card is drawn, because the card must lie beneath it. A
    // layout 60 high gives 12 + 16 + 60 + 12 = 100, the 16 being room for the label.
    float h = kPad + 16 + layout.height() + kPad;
    RoundedRect card{Rect::fromXYWH(cx, columnY[col], kColumn + kPad * 2, h), CornerRadii::all(12)};
    list.fillRoundedRect(card, Paint::solid(kCard));
    list.border(card, 1, Paint::solid(kOutline));
    std::string label(kPickHints[i].language);
    // Plain ASCII arithmetic, "ja" to "JA". It holds for the letters a to z only, so a tag with a
    // hyphen or capitals would come out garbled.
    for (char& ch : label) ch = static_cast<char>(ch - 'a' + 'A');
    text(list, fonts, label, {cx + kPad, columnY[col] + kPad - 2}, style(11, 700),
         Color::rgb(0x65, 0x55, 0x8F));
    layout.paint(list, {cx + kPad, columnY[col] + kPad + 16}, Paint::solid(kInk));
    columnY[col] += h + 12;
  }
  // The taller column decides. Its last card added a gap of 12 that nothing follows, so that is
  // taken off before the bottom margin is added.
  y = std::max(columnY[0], columnY[1]) - 12 + kMargin;
  return {width, y};
}

}  // namespace engine::testing
