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
      return hb_unicode_script(hb_unicode_funcs_get_default(), sample);
  }
}

// Each code point's script, with punctuation and marks taking that of their neighbours.
std::vector<Script> resolveScripts(const std::vector<char32_t>& cps) {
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

class Shaper {
 public:
  Shaper() : buffer_(hb_buffer_create()) {}
  ~Shaper() { hb_buffer_destroy(buffer_); }
  Shaper(const Shaper&) = delete;
  Shaper& operator=(const Shaper&) = delete;

  // Appends the glyphs of code points [start, end), all in `font`.
  void shape(const std::vector<char32_t>& cps, size_t start, size_t end, const Font& font,
             Script script, const std::string& language, float size, std::vector<Glyph>& out) {
    hb_buffer_clear_contents(buffer_);
    static_assert(sizeof(char32_t) == sizeof(uint32_t));
    hb_buffer_add_utf32(buffer_, reinterpret_cast<const uint32_t*>(cps.data()),
                        static_cast<int>(cps.size()), static_cast<unsigned>(start),
                        static_cast<int>(end - start));
    hb_buffer_set_direction(buffer_, HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer_, harfBuzzScript(script, cps[start]));
    if (!language.empty()) {
      hb_buffer_set_language(buffer_, hb_language_from_string(language.c_str(), -1));
    }
    hb_buffer_set_cluster_level(buffer_, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
    hb_shape(font.harfBuzzFont(), buffer_, nullptr, 0);
    unsigned count = 0;
    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer_, &count);
    hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer_, nullptr);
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
      if (isLineBreakChar(c) || isControl(c)) {
        g.invisible = true;
        g.advance = 0;
      }
      out.push_back(g);
    }
  }

 private:
  hb_buffer_t* buffer_;
};

}  // namespace

TextLayout::TextLayout(FontCollection& fonts, std::string_view utf8, const TextStyle& style,
                       const ParagraphStyle& paragraph) {
  DecodedText decoded = decodeUtf8(utf8);
  text_ = std::move(decoded.text);
  offsets_ = std::move(decoded.offsets);
  const std::vector<char32_t>& cps = decoded.codepoints;
  const size_t n = cps.size();
  float size = std::isfinite(style.size) && style.size > 0 ? std::min(style.size, 4096.f) : 0;
  maxWidth_ = std::isnan(paragraph.maxWidth) ? 0 : std::max(0.f, paragraph.maxWidth);

  std::shared_ptr<Font> primary = fonts.primaryFont(style.family, style.weight);
  std::vector<Script> scripts = resolveScripts(cps);

  // The font of each code point; runs keep their fonts alive.
  std::vector<std::shared_ptr<Font>> fontOf(n);
  for (size_t i = 0; i < n; ++i) {
    char32_t c = cps[i];
    Script raw = scriptOf(c);
    bool shared = raw == Script::kCommon || raw == Script::kInherited;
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
    if (!fontOf[i]) {
      if (!isControl(c)) ++missing_;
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
      bool lastOfCluster = g + 1 == glyphs.size() || glyphs[g + 1].cluster != glyphs[g].cluster;
      if (lastOfCluster && !glyphs[g].invisible) glyphs[g].advance += spacing;
    }
  }

  // Per code point: advance sums and cluster starts (caret stops and the only break places).
  std::vector<float> advance(n, 0);
  caretStop_.assign(n + 1, false);
  caretStop_[n] = true;
  std::vector<size_t> firstGlyph(n + 1, glyphs.size());
  for (size_t g = glyphs.size(); g-- > 0;) {
    uint32_t c = glyphs[g].cluster;
    advance[c] += glyphs[g].advance;
    caretStop_[c] = true;
  }
  {
    size_t g = 0;
    for (size_t i = 0; i <= n; ++i) {
      while (g < glyphs.size() && glyphs[g].cluster < i) ++g;
      firstGlyph[i] = g;
    }
  }
  if (glyphs.empty()) std::fill(caretStop_.begin(), caretStop_.end(), true);
  prefix_.assign(n + 1, 0);
  for (size_t i = 0; i < n; ++i) prefix_[i + 1] = prefix_[i] + advance[i];

  auto trimmedEnd = [&](size_t s, size_t e) {
    while (e > s && isTrailingSpace(cps[e - 1])) --e;
    return e;
  };
  auto widthOf = [&](size_t s, size_t e) { return prefix_[trimmedEnd(s, e)] - prefix_[s]; };

  // Greedy line filling: the furthest break that fits; a word longer than the line is cut
  // between clusters where the width runs out.
  std::vector<Break> breaks = findLineBreaks(cps);
  for (size_t i = 0; i < n; ++i) {
    if (!caretStop_[i] && breaks[i] == Break::kAllowed) breaks[i] = Break::kNone;
  }
  {
    size_t pieceStart = 0;
    size_t lineStart = 0;
    for (size_t j = 1; j <= n; ++j) {
      if (breaks[j] == Break::kNone) continue;
      minIntrinsic_ = std::max(minIntrinsic_, widthOf(pieceStart, j));
      pieceStart = j;
      if (breaks[j] == Break::kMandatory) {
        maxIntrinsic_ = std::max(maxIntrinsic_, widthOf(lineStart, j));
        lineStart = j;
      }
    }
  }
  size_t s = 0;
  if (n == 0) lineRanges_.push_back({0, 0, 0, 0});
  while (s < n) {
    size_t best = 0;
    for (size_t j = s + 1; j <= n; ++j) {
      if (breaks[j] == Break::kNone) continue;
      if (widthOf(s, j) > maxWidth_ + kSlack) break;
      best = j;
      if (breaks[j] == Break::kMandatory) break;
    }
    if (best == 0) {
      size_t e = s + 1;  // at least one cluster, however wide
      while (e < n && !caretStop_[e]) ++e;
      for (size_t k = e + 1; k <= n; ++k) {
        if (!caretStop_[k]) continue;
        if (widthOf(s, k) > maxWidth_ + kSlack) break;
        e = k;
        if (breaks[k] == Break::kMandatory) break;
      }
      // Not right before a character that may not start a line, if the line can spare it.
      size_t first = s + 1;
      while (first < n && !caretStop_[first]) ++first;
      size_t back = e;
      while (back > first && back < n && !mayStartLine(cps[back])) {
        --back;
        while (back > first && !caretStop_[back]) --back;
      }
      if (back < n && mayStartLine(cps[back])) e = back;
      best = e;
    }
    lineRanges_.push_back(
        {static_cast<uint32_t>(s), static_cast<uint32_t>(best), static_cast<uint32_t>(best), 0});
    s = best;
  }

  // The ellipsis goes in the font of the last character kept, or wherever it can be found.
  std::vector<Glyph> ellipsis;
  if (paragraph.maxLines > 0 && lineRanges_.size() > static_cast<size_t>(paragraph.maxLines)) {
    lineRanges_.resize(static_cast<size_t>(paragraph.maxLines));
    truncated_ = true;
    Line& last = lineRanges_.back();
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
        shaper.shape(mark, 0, 1, *font, Script::kLatin, style.language, size, ellipsis);
        for (const Glyph& g : ellipsis) last.ellipsisWidth += g.advance;
      }
      uint32_t cut = static_cast<uint32_t>(trimmedEnd(last.start, last.end));
      while (cut > last.start &&
             (!caretStop_[cut] ||
              prefix_[cut] - prefix_[last.start] + last.ellipsisWidth > maxWidth_ + kSlack)) {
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
  for (const Line& range : lineRanges_) {
    LineMetrics m;
    m.startOffset = offsets_[range.start];
    m.endOffset = offsets_[range.end];
    m.width = widthOf(range.start, range.visibleEnd) + range.ellipsisWidth;
    m.ellipsis = range.ellipsisWidth > 0;
    float ascent = primaryAscent;
    float descent = primaryDescent;
    for (size_t g = firstGlyph[range.start]; g < firstGlyph[range.visibleEnd]; ++g) {
      ascent = std::max(ascent, glyphs[g].font->ascent() * size);
      descent = std::max(descent, glyphs[g].font->descent() * size);
    }
    m.top = top;
    if (style.lineHeight > 0 && std::isfinite(style.lineHeight)) {
      // The primary font's half-leading places the baseline the same on every line.
      m.height = style.lineHeight;
      m.baseline = top + (style.lineHeight - primaryAscent - primaryDescent) / 2 + primaryAscent;
    } else {
      m.height = ascent + descent + primaryGap;
      m.baseline = top + primaryGap / 2 + ascent;
    }
    m.ascent = ascent;
    m.descent = descent;
    top += m.height;
    longestLine_ = std::max(longestLine_, m.width);
    lines_.push_back(m);
  }
  float box = width();
  for (LineMetrics& m : lines_) {
    float room = box - m.width;
    m.left = paragraph.align == TextAlign::kCenter ? room / 2
             : paragraph.align == TextAlign::kEnd  ? room
                                                   : 0;
  }

  // Glyph runs: one per font change within a line, positioned from the paragraph's top left.
  for (size_t li = 0; li < lineRanges_.size(); ++li) {
    const Line& range = lineRanges_[li];
    const LineMetrics& m = lines_[li];
    std::vector<Glyph> lineGlyphs(glyphs.begin() + static_cast<long>(firstGlyph[range.start]),
                                  glyphs.begin() + static_cast<long>(firstGlyph[range.visibleEnd]));
    size_t visible = lineGlyphs.size();
    lineGlyphs.insert(lineGlyphs.end(), ellipsis.begin(), ellipsis.end());
    if (range.ellipsisWidth == 0) lineGlyphs.resize(visible);
    float pen = m.left;
    std::shared_ptr<GlyphRun> run;
    const Font* runFont = nullptr;
    auto finish = [&] {
      if (run && !run->glyphs.empty()) runs_.push_back(std::move(run));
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
        Point p{pen + g.dx, m.baseline - g.dy};
        run->glyphs.push_back(g.id);
        run->positions.push_back(p);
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

float TextLayout::width() const { return std::isfinite(maxWidth_) ? maxWidth_ : longestLine_; }

float TextLayout::height() const {
  return lines_.empty() ? 0 : lines_.back().top + lines_.back().height;
}

void TextLayout::paint(DisplayList& list, Point origin, const Paint& paint) const {
  for (const auto& run : runs_) list.drawGlyphs(run, origin, paint);
}

size_t TextLayout::codepointAt(size_t offset) const {
  // The code point that starts at or contains the offset.
  auto it = std::upper_bound(offsets_.begin(), offsets_.end(), static_cast<uint32_t>(offset));
  size_t i = static_cast<size_t>(it - offsets_.begin());
  return i == 0 ? 0 : std::min(i - 1, offsets_.size() - 1);
}

size_t TextLayout::lineOf(size_t cp) const {
  for (size_t i = 0; i < lineRanges_.size(); ++i) {
    if (cp < lineRanges_[i].end) return i;
  }
  return lineRanges_.empty() ? 0 : lineRanges_.size() - 1;
}

float TextLayout::xOf(size_t li, size_t cp) const {
  const Line& r = lineRanges_[li];
  cp = std::clamp<size_t>(cp, r.start, r.visibleEnd);
  return lines_[li].left + prefix_[cp] - prefix_[r.start];
}

size_t TextLayout::offsetAt(Point p) const {
  if (lines_.empty()) return 0;
  size_t li = 0;
  while (li + 1 < lines_.size() && p.y >= lines_[li].top + lines_[li].height) ++li;
  const Line& r = lineRanges_[li];
  size_t previous = r.start;
  for (size_t cp = r.start + 1; cp <= r.visibleEnd; ++cp) {
    if (!caretStop_[cp]) continue;
    float mid = (xOf(li, previous) + xOf(li, cp)) / 2;
    if (p.x < mid) return offsets_[previous];
    previous = cp;
  }
  // Past the end of a wrapped line: before its trailing spaces, not at the next line's start.
  size_t end = r.visibleEnd;
  if (li + 1 < lineRanges_.size() && end == r.end && end > r.start) {
    size_t back = end - 1;
    while (back > r.start && !caretStop_[back]) --back;
    return offsets_[back];
  }
  return offsets_[end];
}

Rect TextLayout::caretRect(size_t offset) const {
  if (lines_.empty()) return {};
  size_t cp = codepointAt(std::min(offset, text_.size()));
  if (offset >= text_.size()) cp = offsets_.size() - 1;
  size_t li = lineOf(cp);
  float x = xOf(li, cp);
  return {x, lines_[li].top, x, lines_[li].top + lines_[li].height};
}

std::vector<Rect> TextLayout::selectionBoxes(size_t start, size_t end) const {
  std::vector<Rect> out;
  if (start > end) std::swap(start, end);
  size_t a = start >= text_.size() ? offsets_.size() - 1 : codepointAt(start);
  size_t b = end >= text_.size() ? offsets_.size() - 1 : codepointAt(end);
  for (size_t li = 0; li < lineRanges_.size(); ++li) {
    const Line& r = lineRanges_[li];
    size_t s = std::max<size_t>(a, r.start);
    size_t e = std::min<size_t>(b, r.end);
    if (s >= e) continue;
    float x0 = xOf(li, s);
    float x1 = e >= r.visibleEnd && r.ellipsisWidth > 0 ? xOf(li, e) + r.ellipsisWidth : xOf(li, e);
    if (x1 > x0) out.push_back({x0, lines_[li].top, x1, lines_[li].top + lines_[li].height});
  }
  return out;
}

}  // namespace engine
