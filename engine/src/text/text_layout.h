#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/src/render/display_list.h"
#include "engine/src/text/font_collection.h"
#include "engine/src/text/text_style.h"

namespace engine {

// A paragraph of plain text in one style, shaped and broken into lines: runs by script and
// font, HarfBuzz shaping, line breaking by the Unicode rules, alignment, a maximum number of
// lines with an ellipsis. Also answers where a point or an offset is, for selection.
// Positions and offsets are in logical pixels and UTF-8 byte offsets into text().
class TextLayout {
 public:
  TextLayout(FontCollection& fonts, std::string_view utf8, const TextStyle& style,
             const ParagraphStyle& paragraph = {});

  // The text laid out: the input with each ill-formed UTF-8 sequence replaced by U+FFFD.
  const std::string& text() const { return _text; }

  // The box: the maximum width when it is finite, else the longest line.
  float width() const;
  float height() const;
  float longestLine() const { return _longestLine; }
  // The widest piece that no break opportunity divides, and the width of the longest line were
  // there no width limit: what a container needs to size the text.
  float minIntrinsicWidth() const { return _minIntrinsic; }
  float maxIntrinsicWidth() const { return _maxIntrinsic; }
  const std::vector<LineMetrics>& lines() const { return _lines; }
  // More text than maxLines could hold.
  bool truncated() const { return _truncated; }
  // Characters that no installed font has; drawn as the primary font's missing-glyph shape.
  int missingGlyphs() const { return _missing; }

  // Records the glyphs, with the paragraph's top left at `origin`.
  void paint(DisplayList& list, Point origin, const Paint& paint) const;

  // The offset of the caret position nearest to a point.
  size_t offsetAt(Point p) const;
  // A zero-width rectangle, the height of the line, where the caret at `offset` stands.
  Rect caretRect(size_t offset) const;
  // One rectangle per line covered by the range [start, end).
  std::vector<Rect> selectionBoxes(size_t start, size_t end) const;

 private:
  struct Line {
    uint32_t start = 0;  // code points [start, end)
    uint32_t end = 0;
    uint32_t visibleEnd = 0;  // before an ellipsis, else end
    float ellipsisWidth = 0;
  };

  size_t _codepointAt(size_t offset) const;
  size_t _lineOf(size_t cp) const;
  float _xOf(size_t lineIndex, size_t cp) const;

  std::string _text;
  std::vector<uint32_t> _offsets;  // per code point, plus the end
  std::vector<float> _prefix;      // advance sum before each code point
  std::vector<bool> _caretStop;    // code point starts a cluster
  std::vector<Line> _lineRanges;
  std::vector<LineMetrics> _lines;
  std::vector<std::shared_ptr<const GlyphRun>> _runs;
  float _maxWidth = 0;
  float _longestLine = 0;
  float _minIntrinsic = 0;
  float _maxIntrinsic = 0;
  bool _truncated = false;
  int _missing = 0;
};

}  // namespace engine
