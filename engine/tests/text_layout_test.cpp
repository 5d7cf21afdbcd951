/*
 * Lays out text with the engine's real fonts and checks the geometry that comes back: line breaks,
 * widths, heights, caret positions, selection boxes and painted glyphs. A layout is computed from
 * the fonts, a text, a text style and an optional paragraph style, and is then only queried. One
 * font collection is loaded on first use and shared by the tests. Most checks compare measurements
 * with each other or with the box, so they do not depend on the exact metrics of a font.
 */
#include <gtest/gtest.h>

#include "engine/src/base/file.h"
#include "engine/src/text/text_layout.h"
#include "engine/src/text/utf8.h"
#include "engine/tests/sample_texts.h"

namespace engine {
namespace {

FontCollection& fonts() {
  // Built on the first call and never deleted, so no other static can outlive it at exit. The data
  // is looked up beside the executable, whatever the working directory is.
  static FontCollection* collection = [] {
    std::string error;
    std::optional<EngineData> d =
        EngineData::load(executableDirectory() + "/data/engine.dat", &error);
    if (!d) ADD_FAILURE() << error;
    return new FontCollection(*d);
  }();
  return *collection;
}

// A maxLines of 0 sets no limit: a long text wraps to as many lines as it needs and is not cut.
ParagraphStyle wrapAt(float width, int maxLines = 0) {
  ParagraphStyle p;
  p.maxWidth = width;
  p.maxLines = maxLines;
  return p;
}

std::string lineText(const TextLayout& t, const LineMetrics& m) {
  // The offsets count bytes in the layout's own text. That can differ from the string passed in,
  // because ill-formed bytes are replaced there.
  return t.text().substr(m.startOffset, m.endOffset - m.startOffset);
}

size_t glyphCount(const TextLayout& t) {
  DisplayList list;
  t.paint(list, {0, 0}, Paint::solid(Color::rgb(0, 0, 0)));
  size_t n = 0;
  // Paints into a list instead of onto a surface and adds up the glyphs of each run. std::get
  // throws on any other kind of operation, so this suits only text that paints nothing but glyphs.
  for (const DisplayOp& op : list.ops()) n += std::get<op::Glyphs>(op).run->glyphs.size();
  return n;
}

TEST(TextLayout, EveryHintWrapsWithinTheWidthWithNoMissingGlyphs) {
  for (const auto& sample : testing::kPickHints) {
    TextStyle style;
    style.language = std::string(sample.language);
    for (float width : {300.f, 120.f, 41.f}) {
      TextLayout t(fonts(), sample.text, style, wrapAt(width));
      EXPECT_EQ(t.missingGlyphs(), 0) << sample.language;
      ASSERT_FALSE(t.lines().empty());
      // Lines cover the text, in order, with no gaps, and none is wider than the box.
      size_t expectedStart = 0;
      for (const LineMetrics& m : t.lines()) {
        EXPECT_EQ(m.startOffset, expectedStart);
        expectedStart = m.endOffset;
        // The small margin absorbs rounding when glyph widths are summed as floats.
        EXPECT_LE(m.width, width + 0.01f) << sample.language << ": " << lineText(t, m);
        // No line starts with closing punctuation.
        std::string first = lineText(t, m).substr(0, 3);
        for (const char* closing : {"，", "。", "、", ",", ".", "—,"}) {
          // Searching backwards from position 0 can match only at the very start, so 0 means that
          // the line begins with the mark.
          EXPECT_NE(first.rfind(closing, 0), 0u) << sample.language << ": " << lineText(t, m);
        }
      }
      EXPECT_EQ(expectedStart, t.text().size());
      EXPECT_GT(glyphCount(t), 0u);
    }
  }
}

TEST(TextLayout, BreaksAtSpacesAndKeepsWordsWhole) {
  TextLayout t(fonts(), "Press Space — or left-click anywhere", TextStyle{}, wrapAt(100));
  for (const LineMetrics& m : t.lines()) {
    std::string s = lineText(t, m);
    char last = s.back();
    // A space or hyphen stays at the end of the line it breaks, as in "left-" before "click". Only
    // the last line may end in anything else.
    EXPECT_TRUE(last == ' ' || last == '-' || m.endOffset == t.text().size()) << s;
  }
  EXPECT_GT(t.lines().size(), 2u);
  // Lines stack without gaps.
  for (size_t i = 1; i < t.lines().size(); ++i) {
    EXPECT_FLOAT_EQ(t.lines()[i].top, t.lines()[i - 1].top + t.lines()[i - 1].height);
  }
  EXPECT_FLOAT_EQ(t.height(), t.lines().back().top + t.lines().back().height);
}

TEST(TextLayout, WordWiderThanTheBoxIsBrokenAtTheWidth) {
  TextLayout t(fonts(), "Supercalifragilisticexpialidocious", TextStyle{}, wrapAt(60));
  ASSERT_GT(t.lines().size(), 2u);
  for (const LineMetrics& m : t.lines()) {
    EXPECT_LE(m.width, 60.01f);
    // No line may be empty: each has to take at least one letter, or the breaking would never get
    // to the end of the word.
    EXPECT_GT(m.width, 0);
  }
  // Even a box narrower than one letter gets one letter per line.
  TextLayout narrow(fonts(), "abc", TextStyle{}, wrapAt(0));
  EXPECT_EQ(narrow.lines().size(), 3u);
  // A negative width behaves like zero: still one letter per line, and not an unlimited line.
  TextLayout negative(fonts(), "abc", TextStyle{}, wrapAt(-5));
  EXPECT_EQ(negative.lines().size(), 3u);
}

TEST(TextLayout, MaxLinesEndsWithAnEllipsis) {
  std::string name = "A very long colour name that does not fit on one line at all";
  TextLayout t(fonts(), name, TextStyle{}, wrapAt(150, 1));
  ASSERT_EQ(t.lines().size(), 1u);
  EXPECT_TRUE(t.truncated());
  EXPECT_TRUE(t.lines()[0].ellipsis);
  // The width includes the ellipsis, so text has to be dropped until both fit.
  EXPECT_LE(t.lines()[0].width, 150.01f);
  // The cut must not give away much of the box either.
  EXPECT_GT(t.lines()[0].width, 100);
  TextLayout full(fonts(), name, TextStyle{}, wrapAt(150));
  EXPECT_FALSE(full.truncated());
  EXPECT_GT(full.lines().size(), 1u);
  // Two lines: the first as when wrapping, the second cut.
  TextLayout two(fonts(), name, TextStyle{}, wrapAt(150, 2));
  ASSERT_EQ(two.lines().size(), 2u);
  // The limit must not move the breaks of the lines before the last one.
  EXPECT_EQ(two.lines()[0].endOffset, full.lines()[0].endOffset);
  EXPECT_FALSE(two.lines()[0].ellipsis);
  EXPECT_TRUE(two.lines()[1].ellipsis);
  // A text that fits is left alone.
  TextLayout fits(fonts(), "Short", TextStyle{}, wrapAt(150, 1));
  EXPECT_FALSE(fits.truncated());
  EXPECT_FALSE(fits.lines()[0].ellipsis);
}

TEST(TextLayout, AlignmentPlacesLinesInTheBox) {
  for (TextAlign align : {TextAlign::kStart, TextAlign::kCenter, TextAlign::kEnd}) {
    ParagraphStyle p = wrapAt(200);
    p.align = align;
    TextLayout t(fonts(), "Keep on top", TextStyle{}, p);
    const LineMetrics& m = t.lines()[0];
    float expected = align == TextAlign::kStart    ? 0
                     : align == TextAlign::kCenter ? (200 - m.width) / 2
                                                   : 200 - m.width;
    EXPECT_FLOAT_EQ(m.left, expected);
    // With a maximum width the layout is as wide as its box, however short the line. Without one,
    // as below, it is as wide as its longest line.
    EXPECT_FLOAT_EQ(t.width(), 200);
  }
  TextLayout unbounded(fonts(), "Keep on top", TextStyle{});
  EXPECT_FLOAT_EQ(unbounded.width(), unbounded.longestLine());
}

TEST(TextLayout, LineHeightAndMetrics) {
  TextStyle style;
  style.size = 14;
  // A distance, not a multiple of the size: the three lines start at 0, 20 and 40.
  style.lineHeight = 20;
  TextLayout t(fonts(), "one\ntwo\nthree", style);
  ASSERT_EQ(t.lines().size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const LineMetrics& m = t.lines()[i];
    EXPECT_FLOAT_EQ(m.top, 20.f * i);
    EXPECT_FLOAT_EQ(m.height, 20);
    EXPECT_GT(m.baseline, m.top + 10);
    EXPECT_LT(m.baseline, m.top + 20);
    // Baselines are measured from the top of the whole layout. The first line starts at 0, so its
    // baseline is also the distance every line must have from its own top.
    EXPECT_FLOAT_EQ(m.baseline - m.top, t.lines()[0].baseline);
  }
  // The line feed belongs to the line it ends, which keeps the byte ranges of the lines free of
  // gaps.
  EXPECT_EQ(lineText(t, t.lines()[0]), "one\n");
  // Bigger type, taller lines; the same text in CJK uses the CJK font's taller metrics.
  TextStyle big;
  big.size = 28;
  EXPECT_GT(TextLayout(fonts(), "one", big).height(),
            TextLayout(fonts(), "one", TextStyle{}).height() * 1.8f);
}

TEST(TextLayout, EmptyAndDegenerateInput) {
  TextLayout empty(fonts(), "", TextStyle{});
  // An empty text still has one line with a height, so that a caret has somewhere to stand.
  ASSERT_EQ(empty.lines().size(), 1u);
  EXPECT_GT(empty.height(), 0);
  EXPECT_EQ(empty.offsetAt({10, 10}), 0u);
  EXPECT_FLOAT_EQ(empty.caretRect(0).left, 0);
  EXPECT_EQ(glyphCount(empty), 0u);

  // NaN is tried as well because it compares false with everything, so a plain test for zero or
  // less would let it through.
  for (float size : {0.f, -3.f, std::numeric_limits<float>::quiet_NaN()}) {
    TextStyle style;
    style.size = size;
    TextLayout t(fonts(), "Hello", style, wrapAt(100, 1));
    EXPECT_EQ(glyphCount(t), 0u);
    EXPECT_FLOAT_EQ(t.longestLine(), 0);
  }

  // The literal is split because a hex escape takes every hex digit that follows, and would
  // otherwise swallow the b.
  TextLayout bad(fonts(),
                 "a\xFF\xC3"
                 "b",
                 TextStyle{});
  // 0xFF can never occur in UTF-8, and 0xC3 wants a continuation byte but meets b. Each becomes
  // one replacement character and b survives, which makes four glyphs.
  EXPECT_EQ(bad.text(), "a\uFFFD\uFFFDb");
  EXPECT_EQ(bad.missingGlyphs(), 0);
  EXPECT_EQ(glyphCount(bad), 4u);
}

TEST(TextLayout, HitTestingRoundTripsThroughCaretPositions) {
  TextLayout t(fonts(), "Colour under the cursor, 色をコピー", TextStyle{}, wrapAt(120));
  ASSERT_GT(t.lines().size(), 1u);
  DecodedText d = decodeUtf8(t.text());
  // The offsets have one entry more than there are code points, for the end of the text; the loop
  // leaves that one out.
  for (size_t i = 0; i + 1 < d.offsets.size(); ++i) {
    size_t offset = d.offsets[i];
    Rect caret = t.caretRect(offset);
    EXPECT_LE(caret.top, caret.bottom);
    // Just right of the caret and halfway down its line, so the nearest caret position is the same
    // one and the point cannot fall into a neighbouring line.
    Point inside{caret.left + 0.1f, (caret.top + caret.bottom) / 2};
    EXPECT_EQ(t.offsetAt(inside), offset) << i;
  }
  // Beyond the text: its end; above it: the start.
  EXPECT_EQ(t.offsetAt({1000, 1000}), t.text().size());
  EXPECT_EQ(t.offsetAt({-5, -5}), 0u);
}

TEST(TextLayout, SelectionBoxesFollowTheLines) {
  TextLayout t(fonts(), "Picked colours will appear here", TextStyle{}, wrapAt(110));
  ASSERT_GE(t.lines().size(), 2u);
  std::vector<Rect> all = t.selectionBoxes(0, t.text().size());
  // One box for each line the range touches.
  ASSERT_EQ(all.size(), t.lines().size());
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_FLOAT_EQ(all[i].top, t.lines()[i].top);
    EXPECT_GE(all[i].width(), t.lines()[i].width - 0.01f);
  }
  // "Picked": one box from the left, as wide as the caret moved.
  std::vector<Rect> word = t.selectionBoxes(0, 6);
  ASSERT_EQ(word.size(), 1u);
  EXPECT_FLOAT_EQ(word[0].left, 0);
  EXPECT_FLOAT_EQ(word[0].right, t.caretRect(6).left);
  // Reversed ranges are the same; empty ones have no box.
  EXPECT_EQ(t.selectionBoxes(6, 0).size(), 1u);
  // An empty range is a caret and not a selection.
  EXPECT_TRUE(t.selectionBoxes(3, 3).empty());
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(TextLayout, IntrinsicWidthsAndLetterSpacing) {
  // The narrow box breaks the text into many lines, but the intrinsic widths must not depend on
  // it. The smallest is the widest word, "cccccc"; the largest is the widest line between line
  // feeds, "a bb cccccc".
  TextLayout t(fonts(), "a bb cccccc\ndd", TextStyle{}, wrapAt(10));
  TextLayout longest(fonts(), "cccccc", TextStyle{});
  TextLayout line(fonts(), "a bb cccccc", TextStyle{});
  EXPECT_FLOAT_EQ(t.minIntrinsicWidth(), longest.longestLine());
  EXPECT_FLOAT_EQ(t.maxIntrinsicWidth(), line.longestLine());

  TextStyle spaced;
  spaced.letterSpacing = 2;
  TextLayout wide(fonts(), "abcd", spaced);
  TextLayout plain(fonts(), "abcd", TextStyle{});
  // The spacing follows every letter, the last included: four letters add 8, not the 6 of the gaps
  // between them.
  EXPECT_NEAR(wide.longestLine(), plain.longestLine() + 4 * 2, 0.01f);
}

}  // namespace
}  // namespace engine
