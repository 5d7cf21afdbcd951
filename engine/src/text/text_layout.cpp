/*
 * Lays out a paragraph completely in its constructor, so that painting, hit testing and selection
 * only read the results. The text is decoded to code points, each gets a font, runs of one font
 * and script are shaped, and the glyph advances are summed per code point. Lines are then filled
 * from these sums, shortened with an ellipsis if there are too many, given their boxes and turned
 * into positioned glyph runs. Positions inside are code point indices; the public functions take
 * and return byte offsets, converted through _offsets.
 */
#include "engine/src/text/text_layout.h"

#include <hb.h>

#include <algorithm>
#include <cmath>

#include "engine/src/text/line_breaker.h"
#include "engine/src/text/utf8.h"

namespace engine {

namespace {

constexpr char32_t kEllipsis = 0x2026;
constexpr float kSlack = 1e-3f;  // widths equal up to rounding still fit

// font is a plain pointer: the shared pointers in the constructor's fontOf keep the fonts alive
// until the finished runs hold their own.
struct Glyph {
  uint32_t id = 0;
  uint32_t cluster = 0;  // code point index
  float advance = 0;
  float dx = 0;
  float dy = 0;
  const Font* font = nullptr;
  bool invisible = false;
};

bool isLineBreakChar(char32_t c) {
  return c == '\n' || c == '\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 ||
         c == 0x2029;
}

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Characters that may hang past the end of a line.
bool isTrailingSpace(char32_t c) {
  // U+2007 and U+00A0 are no-break spaces and keep their width at the end of a line.
  return c == ' ' || c == '\t' || c == 0x3000 || (c >= 0x2000 && c <= 0x200B && c != 0x2007) ||
         isLineBreakChar(c);
}

hb_script_t harfBuzzScript(Script s, char32_t sample) {
  switch (s) {
    case Script::kLatin:
      return HB_SCRIPT_LATIN;
    case Script::kGreek:
      return HB_SCRIPT_GREEK;
    case Script::kCyrillic:
      return HB_SCRIPT_CYRILLIC;
    case Script::kHan:
      return HB_SCRIPT_HAN;
    case Script::kHiragana:
      return HB_SCRIPT_HIRAGANA;
    case Script::kKatakana:
      return HB_SCRIPT_KATAKANA;
    case Script::kHangul:
      return HB_SCRIPT_HANGUL;
    default:
      // For scripts without a value of their own, HarfBuzz looks up the script of the run's first
      // character.
      return hb_unicode_script(hb_unicode_funcs_get_default(), sample);
  }
}

// Each code point's script, with punctuation and marks taking that of their neighbours.
std::vector<Script> resolveScripts(const std::vector<char32_t>& cps) {
  // In 「漢、a the first pass gives common, Han, Han, Latin, and the second turns the leading bracket
  // into Han. A text of nothing but punctuation becomes Latin.
  std::vector<Script> out(cps.size());
  Script last = Script::kCommon;
  for (size_t i = 0; i < cps.size(); ++i) {
    Script s = scriptOf(cps[i]);
    if (s == Script::kCommon || s == Script::kInherited) {
      out[i] = last;
    } else {
      out[i] = last = s;
    }
  }
  // Leading punctuation takes the first real script.
  Script next = Script::kLatin;
  for (size_t i = cps.size(); i-- > 0;) {
    if (out[i] == Script::kCommon) {
      out[i] = next;
    } else {
      next = out[i];
    }
  }
  return out;
}

// Owns one HarfBuzz buffer and uses it again for each run; a copy would destroy it twice.
class Shaper {
 public:
  Shaper() : _buffer(hb_buffer_create()) {}
  ~Shaper() { hb_buffer_destroy(_buffer); }
  Shaper(const Shaper&) = delete;
  Shaper& operator=(const Shaper&) = delete;

  // Appends the glyphs of code points [start, end), all in `font`.
  void shape(const std::vector<char32_t>& cps, size_t start, size_t end, const Font& font,
             Script script, const std::string& language, float size, std::vector<Glyph>& out) {
    // This also drops the direction, script and language of the last run, which is why they are
    // set again below.
    hb_buffer_clear_contents(_buffer);
    static_assert(sizeof(char32_t) == sizeof(uint32_t));
    // The whole text is passed with the run marked inside it, so the shaper sees the characters
    // around the run, and cluster values are indices into cps, not into the run.
    hb_buffer_add_utf32(_buffer, reinterpret_cast<const uint32_t*>(cps.data()),
                        static_cast<int>(cps.size()), static_cast<unsigned>(start),
                        static_cast<int>(end - start));
    hb_buffer_set_direction(_buffer, HB_DIRECTION_LTR);
    hb_buffer_set_script(_buffer, harfBuzzScript(script, cps[start]));
    if (!language.empty()) {
      hb_buffer_set_language(_buffer, hb_language_from_string(language.c_str(), -1));
    }
    // Keeps clusters in text order and characters apart where possible. A ligature such as "fi"
    // still forms one cluster, numbered by its first character.
    hb_buffer_set_cluster_level(_buffer, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
    hb_shape(font.harfBuzzFont(), _buffer, nullptr, 0);
    unsigned count = 0;
    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(_buffer, &count);
    hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(_buffer, nullptr);
    // Positions arrive in font units: at size 16 with 1000 units per em, an advance of 500 becomes
    // 8.
    float scale = size / static_cast<float>(font.unitsPerEm());
    float extra = font.emboldenAdvance() * size;
    for (unsigned i = 0; i < count; ++i) {
      Glyph g;
      g.id = info[i].codepoint;
      g.cluster = info[i].cluster;
      g.advance = static_cast<float>(pos[i].x_advance) * scale + extra;
      g.dx = static_cast<float>(pos[i].x_offset) * scale;
      g.dy = static_cast<float>(pos[i].y_offset) * scale;
      g.font = &font;
      char32_t c = cps[g.cluster];
      // The glyph stays in the list without width, so its code point still gets a caret stop.
      if (isLineBreakChar(c) || isControl(c)) {
        g.invisible = true;
        g.advance = 0;
      }
      out.push_back(g);
    }
  }

 private:
  hb_buffer_t* _buffer;
};

}  // namespace

TextLayout::TextLayout(FontCollection& fonts, std::string_view utf8, const TextStyle& style,
                       const ParagraphStyle& paragraph) {
  DecodedText decoded = decodeUtf8(utf8);
  _text = std::move(decoded.text);
  _offsets = std::move(decoded.offsets);
  const std::vector<char32_t>& cps = decoded.codepoints;
  const size_t n = cps.size();
  // A size that is not a positive finite number becomes 0, and then nothing is shaped.
  float size = std::isfinite(style.size) && style.size > 0 ? std::min(style.size, 4096.f) : 0;
  // NaN and negative widths become 0; infinity is kept and means that lines are not wrapped for
  // width.
  _maxWidth = std::isnan(paragraph.maxWidth) ? 0 : std::max(0.f, paragraph.maxWidth);

  std::shared_ptr<Font> primary = fonts.primaryFont(style.family, style.weight);
  std::vector<Script> scripts = resolveScripts(cps);

  // The font of each code point; runs keep their fonts alive.
  std::vector<std::shared_ptr<Font>> fontOf(n);
  for (size_t i = 0; i < n; ++i) {
    char32_t c = cps[i];
    Script raw = scriptOf(c);
    bool shared = raw == Script::kCommon || raw == Script::kInherited;
    // A line break or control draws nothing, so it takes the previous font and does not split the
    // run.
    if (i > 0 && (isLineBreakChar(c) || isControl(c))) {
      fontOf[i] = fontOf[i - 1];
      continue;
    }
    // Spaces, punctuation and marks stay in the font of what they follow when it has them,
    // so that a run is not split for them.
    if (i > 0 && shared && fontOf[i - 1] && fontOf[i - 1]->hasGlyph(c)) {
      fontOf[i] = fontOf[i - 1];
      continue;
    }
    fontOf[i] = isControl(c)
                    ? primary
                    : fonts.fontFor(c, style.family, style.weight, scripts[i], style.language);
    // With no font for the character, the primary one draws its replacement; controls are not
    // counted as missing. If there is no primary font either, the entry stays null and the run is
    // skipped in shaping.
    if (!fontOf[i]) {
      if (!isControl(c)) ++_missing;
      fontOf[i] = primary;
    }
  }

  // Shape runs of one font and one script.
  std::vector<Glyph> glyphs;
  if (size > 0) {
    Shaper shaper;
    size_t start = 0;
    while (start < n) {
      size_t end = start + 1;
      while (end < n && fontOf[end] == fontOf[start] && scripts[end] == scripts[start]) ++end;
      if (fontOf[start]) {
        shaper.shape(cps, start, end, *fontOf[start], scripts[start], style.language, size, glyphs);
      }
      start = end;
    }
  }

  float spacing = std::isfinite(style.letterSpacing) ? style.letterSpacing : 0;
  if (spacing != 0) {
    for (size_t g = 0; g < glyphs.size(); ++g) {
      // Spacing is added once per cluster, after its last glyph, so a character drawn with several
      // glyphs is not pulled apart.
      bool lastOfCluster = g + 1 == glyphs.size() || glyphs[g + 1].cluster != glyphs[g].cluster;
      if (lastOfCluster && !glyphs[g].invisible) glyphs[g].advance += spacing;
    }
  }

  // Per code point: advance sums and cluster starts (caret stops and the only break places).
  std::vector<float> advance(n, 0);
  // A code point without a glyph of its own, such as the "i" of an "fi" ligature, stays false: no
  // caret or cut may fall before it.
  _caretStop.assign(n + 1, false);
  _caretStop[n] = true;
  std::vector<size_t> firstGlyph(n + 1, glyphs.size());
  for (size_t g = glyphs.size(); g-- > 0;) {
    uint32_t c = glyphs[g].cluster;
    advance[c] += glyphs[g].advance;
    _caretStop[c] = true;
  }
  {
    // firstGlyph[i] becomes the first glyph whose cluster is i or later. This needs clusters in
    // rising order. For an "fi" ligature and an "x", clusters 0 and 2 give 0, 1, 1, 2.
    size_t g = 0;
    for (size_t i = 0; i <= n; ++i) {
      while (g < glyphs.size() && glyphs[g].cluster < i) ++g;
      firstGlyph[i] = g;
    }
  }
  // Without glyphs there are no clusters to protect, and offsets and line breaks still have to
  // work.
  if (glyphs.empty()) std::fill(_caretStop.begin(), _caretStop.end(), true);
  // Running sums, so the width of a range is one subtraction: advances 5, 5, 3 give 0, 5, 10, 13.
  _prefix.assign(n + 1, 0);
  for (size_t i = 0; i < n; ++i) _prefix[i + 1] = _prefix[i] + advance[i];

  auto trimmedEnd = [&](size_t s, size_t e) {
    while (e > s && isTrailingSpace(cps[e - 1])) --e;
    return e;
  };
  auto widthOf = [&](size_t s, size_t e) { return _prefix[trimmedEnd(s, e)] - _prefix[s]; };

  // Greedy line filling: the furthest break that fits; a word longer than the line is cut
  // between clusters where the width runs out.
  std::vector<Break> breaks = findLineBreaks(cps);
  for (size_t i = 0; i < n; ++i) {
    // An allowed break inside a cluster is dropped, as its glyph cannot be divided between lines;
    // mandatory breaks stay.
    if (!_caretStop[i] && breaks[i] == Break::kAllowed) breaks[i] = Break::kNone;
  }
  {
    // The minimum is the widest piece between neighbouring breaks, the maximum the widest stretch
    // between mandatory ones. With 5 per character, "aa bbb" gives 15 and 30. The mandatory break
    // at n makes sure that the last piece counts.
    size_t pieceStart = 0;
    size_t lineStart = 0;
    for (size_t j = 1; j <= n; ++j) {
      if (breaks[j] == Break::kNone) continue;
      _minIntrinsic = std::max(_minIntrinsic, widthOf(pieceStart, j));
      pieceStart = j;
      if (breaks[j] == Break::kMandatory) {
        _maxIntrinsic = std::max(_maxIntrinsic, widthOf(lineStart, j));
        lineStart = j;
      }
    }
  }
  size_t s = 0;
  // An empty text still has one line, which gives it a height and a place for the caret.
  if (n == 0) _lineRanges.push_back({0, 0, 0, 0});
  while (s < n) {
    // Real breaks lie after s, so 0 can stand for "none fits".
    size_t best = 0;
    for (size_t j = s + 1; j <= n; ++j) {
      if (breaks[j] == Break::kNone) continue;
      if (widthOf(s, j) > _maxWidth + kSlack) break;
      best = j;
      if (breaks[j] == Break::kMandatory) break;
    }
    if (best == 0) {
      size_t e = s + 1;  // at least one cluster, however wide
      while (e < n && !_caretStop[e]) ++e;
      for (size_t k = e + 1; k <= n; ++k) {
        if (!_caretStop[k]) continue;
        if (widthOf(s, k) > _maxWidth + kSlack) break;
        e = k;
        if (breaks[k] == Break::kMandatory) break;
      }
      // Not right before a character that may not start a line, if the line can spare it.
      size_t first = s + 1;
      while (first < n && !_caretStop[first]) ++first;
      // With room for four equal letters, "abcd,efg" would be cut before the comma; stepping back
      // gives "abc" and "d,ef". If no better place is found after the first cluster, e stays where
      // the width ran out.
      size_t back = e;
      while (back > first && back < n && !mayStartLine(cps[back])) {
        --back;
        while (back > first && !_caretStop[back]) --back;
      }
      if (back < n && mayStartLine(cps[back])) e = back;
      best = e;
    }
    // The visible end starts out equal to the end; it moves only if the line gets an ellipsis.
    _lineRanges.push_back(
        {static_cast<uint32_t>(s), static_cast<uint32_t>(best), static_cast<uint32_t>(best), 0});
    s = best;
  }

  // The ellipsis goes in the font of the last character kept, or wherever it can be found.
  std::vector<Glyph> ellipsis;
  // A limit of 0 or less means any number of lines.
  if (paragraph.maxLines > 0 && _lineRanges.size() > static_cast<size_t>(paragraph.maxLines)) {
    _lineRanges.resize(static_cast<size_t>(paragraph.maxLines));
    _truncated = true;
    Line& last = _lineRanges.back();
    if (paragraph.ellipsis && size > 0) {
      std::shared_ptr<Font> font = last.end > last.start ? fontOf[last.end - 1] : primary;
      if (!font || !font->hasGlyph(kEllipsis)) {
        font = fonts.fontFor(kEllipsis, style.family, style.weight, Script::kLatin, style.language);
      }
      if (!font) font = primary;
      if (font) {
        fontOf.push_back(font);  // keeps it alive with the others
        std::vector<char32_t> mark{kEllipsis};
        Shaper shaper;
        // These glyphs have cluster numbers of the one-character text, so they are kept apart from
        // the paragraph's glyphs until the clusters are no longer used.
        shaper.shape(mark, 0, 1, *font, Script::kLatin, style.language, size, ellipsis);
        for (const Glyph& g : ellipsis) last.ellipsisWidth += g.advance;
      }
      uint32_t cut = static_cast<uint32_t>(trimmedEnd(last.start, last.end));
      // Gives up characters until the rest and the ellipsis fit. With 10 per glyph and a width of
      // 40, the line "ab c " goes back to "ab ", and the trim below leaves "ab" before the
      // ellipsis. The first condition stops at the line's start, even if the ellipsis alone is too
      // wide.
      while (cut > last.start &&
             (!_caretStop[cut] ||
              _prefix[cut] - _prefix[last.start] + last.ellipsisWidth > _maxWidth + kSlack)) {
        --cut;
      }
      last.visibleEnd = static_cast<uint32_t>(trimmedEnd(last.start, cut));
    }
  }

  // Line boxes.
  float primaryAscent = primary ? primary->ascent() * size : size * 0.8f;
  float primaryDescent = primary ? primary->descent() * size : size * 0.2f;
  float primaryGap = primary ? primary->lineGap() * size : 0;
  float top = 0;
  for (const Line& range : _lineRanges) {
    LineMetrics m;
    m.startOffset = _offsets[range.start];
    // Covers the hidden text too when an ellipsis cuts the line short.
    m.endOffset = _offsets[range.end];
    m.width = widthOf(range.start, range.visibleEnd) + range.ellipsisWidth;
    m.ellipsis = range.ellipsisWidth > 0;
    float ascent = primaryAscent;
    float descent = primaryDescent;
    // Fallback fonts can be taller than the primary one, so the glyphs shown on the line are taken
    // into account.
    for (size_t g = firstGlyph[range.start]; g < firstGlyph[range.visibleEnd]; ++g) {
      ascent = std::max(ascent, glyphs[g].font->ascent() * size);
      descent = std::max(descent, glyphs[g].font->descent() * size);
    }
    m.top = top;
    if (style.lineHeight > 0 && std::isfinite(style.lineHeight)) {
      // The primary font's half-leading places the baseline the same on every line.
      m.height = style.lineHeight;
      // With ascent 15, descent 5 and a line height of 30, half of the spare 10 goes above, and
      // the baseline lies 20 below the top.
      m.baseline = top + (style.lineHeight - primaryAscent - primaryDescent) / 2 + primaryAscent;
    } else {
      m.height = ascent + descent + primaryGap;
      m.baseline = top + primaryGap / 2 + ascent;
    }
    m.ascent = ascent;
    m.descent = descent;
    top += m.height;
    _longestLine = std::max(_longestLine, m.width);
    _lines.push_back(m);
  }
  // Alignment needs its own pass: without a width limit, the box is the longest line, which is
  // known only now.
  float box = width();
  for (LineMetrics& m : _lines) {
    float room = box - m.width;
    m.left = paragraph.align == TextAlign::kCenter ? room / 2
             : paragraph.align == TextAlign::kEnd  ? room
                                                   : 0;
  }

  // Glyph runs: one per font change within a line, positioned from the paragraph's top left.
  for (size_t li = 0; li < _lineRanges.size(); ++li) {
    const Line& range = _lineRanges[li];
    const LineMetrics& m = _lines[li];
    std::vector<Glyph> lineGlyphs(glyphs.begin() + static_cast<long>(firstGlyph[range.start]),
                                  glyphs.begin() + static_cast<long>(firstGlyph[range.visibleEnd]));
    size_t visible = lineGlyphs.size();
    lineGlyphs.insert(lineGlyphs.end(), ellipsis.begin(), ellipsis.end());
    // Lines without an ellipsis drop the glyphs just appended.
    if (range.ellipsisWidth == 0) lineGlyphs.resize(visible);
    float pen = m.left;
    std::shared_ptr<GlyphRun> run;
    const Font* runFont = nullptr;
    // Hands over the current run and leaves run empty; it is also called after the loop, or the
    // line's last run would be lost.
    auto finish = [&] {
      if (run && !run->glyphs.empty()) _runs.push_back(std::move(run));
      run.reset();
    };
    for (const Glyph& g : lineGlyphs) {
      if (!g.invisible) {
        if (g.font != runFont || !run) {
          finish();
          run = std::make_shared<GlyphRun>();
          runFont = g.font;
          // The run keeps its font alive.
          for (const auto& f : fontOf) {
            if (f.get() == g.font) {
              run->font = f;
              break;
            }
          }
          run->size = size;
        }
        // HarfBuzz offsets point upwards while y grows downwards here, so dy is subtracted.
        Point p{pen + g.dx, m.baseline - g.dy};
        run->glyphs.push_back(g.id);
        run->positions.push_back(p);
        // The bounds are an estimate with half the font size to spare on each side, since glyph
        // outlines are not measured here.
        float margin = size * 0.5f;
        Rect ink{p.x - margin, m.baseline - (g.font->ascent() + 0.5f) * size,
                 p.x + g.advance + margin, m.baseline + (g.font->descent() + 0.5f) * size};
        run->bounds = run->glyphs.size() == 1 ? ink : run->bounds.united(ink);
      }
      pen += g.advance;
    }
    finish();
  }
}

float TextLayout::width() const { return std::isfinite(_maxWidth) ? _maxWidth : _longestLine; }

float TextLayout::height() const {
  return _lines.empty() ? 0 : _lines.back().top + _lines.back().height;
}

void TextLayout::paint(DisplayList& list, Point origin, const Paint& paint) const {
  for (const auto& run : _runs) list.drawGlyphs(run, origin, paint);
}

// With "aéb" the offsets are 0, 1, 3, 4; offset 2, in the middle of "é", finds 3 as the first
// larger one and steps back to code point 1.
size_t TextLayout::_codepointAt(size_t offset) const {
  // The code point that starts at or contains the offset.
  auto it = std::upper_bound(_offsets.begin(), _offsets.end(), static_cast<uint32_t>(offset));
  size_t i = static_cast<size_t>(it - _offsets.begin());
  return i == 0 ? 0 : std::min(i - 1, _offsets.size() - 1);
}

size_t TextLayout::_lineOf(size_t cp) const {
  for (size_t i = 0; i < _lineRanges.size(); ++i) {
    // A position where two lines meet belongs to the later one. The end of the text, and text
    // dropped by the line limit, count as the last line.
    if (cp < _lineRanges[i].end) return i;
  }
  return _lineRanges.empty() ? 0 : _lineRanges.size() - 1;
}

float TextLayout::_xOf(size_t li, size_t cp) const {
  const Line& r = _lineRanges[li];
  // Text hidden behind an ellipsis maps to the point where the ellipsis begins.
  cp = std::clamp<size_t>(cp, r.start, r.visibleEnd);
  return _lines[li].left + _prefix[cp] - _prefix[r.start];
}

size_t TextLayout::offsetAt(Point p) const {
  if (_lines.empty()) return 0;
  // A point above the first line falls on the first, one below the last line on the last.
  size_t li = 0;
  while (li + 1 < _lines.size() && p.y >= _lines[li].top + _lines[li].height) ++li;
  const Line& r = _lineRanges[li];
  size_t previous = r.start;
  for (size_t cp = r.start + 1; cp <= r.visibleEnd; ++cp) {
    if (!_caretStop[cp]) continue;
    // The caret goes to the nearer side of a cluster: with stops at 0, 10 and 20, x = 14 is past 5
    // but before 15, so the stop at 10 is returned.
    float mid = (_xOf(li, previous) + _xOf(li, cp)) / 2;
    if (p.x < mid) return _offsets[previous];
    previous = cp;
  }
  // Past the end of a wrapped line: before its trailing spaces, not at the next line's start.
  size_t end = r.visibleEnd;
  // r.end would be shown on the next line, as _lineOf places it there. For a line "ab " before
  // "cd" this goes back one stop, to offset 2, between "b" and the space.
  if (li + 1 < _lineRanges.size() && end == r.end && end > r.start) {
    size_t back = end - 1;
    while (back > r.start && !_caretStop[back]) --back;
    return _offsets[back];
  }
  return _offsets[end];
}

Rect TextLayout::caretRect(size_t offset) const {
  if (_lines.empty()) return {};
  size_t cp = _codepointAt(std::min(offset, _text.size()));
  if (offset >= _text.size()) cp = _offsets.size() - 1;
  size_t li = _lineOf(cp);
  float x = _xOf(li, cp);
  // The rectangle has no width; it spans the full height of the line.
  return {x, _lines[li].top, x, _lines[li].top + _lines[li].height};
}

std::vector<Rect> TextLayout::selectionBoxes(size_t start, size_t end) const {
  std::vector<Rect> out;
  // The ends may come in either order, as when selecting backwards.
  if (start > end) std::swap(start, end);
  size_t a = start >= _text.size() ? _offsets.size() - 1 : _codepointAt(start);
  size_t b = end >= _text.size() ? _offsets.size() - 1 : _codepointAt(end);
  for (size_t li = 0; li < _lineRanges.size(); ++li) {
    const Line& r = _lineRanges[li];
    size_t s = std::max<size_t>(a, r.start);
    size_t e = std::min<size_t>(b, r.end);
    if (s >= e) continue;
    float x0 = _xOf(li, s);
    // A selection that reaches the hidden part of a shortened line takes in the ellipsis as well.
    float x1 =
        e >= r.visibleEnd && r.ellipsisWidth > 0 ? _xOf(li, e) + r.ellipsisWidth : _xOf(li, e);
    // Leaves out boxes without width, such as one for a selected line break alone.
    if (x1 > x0) out.push_back({x0, _lines[li].top, x1, _lines[li].top + _lines[li].height});
  }
  return out;
}

}  // namespace engine
