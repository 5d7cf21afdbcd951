/*
 * Lays out and draws text, reusing the paragraph while its inputs stay the same. Layout resolves
 * style and locale from the tree, asks the element's cache for a paragraph and takes the size from
 * its metrics. Paint draws whatever the cache holds at that point, so layout has to come first.
 */
#include "toolkit/src/widgets/text.h"

#include <algorithm>
#include <cmath>

#include "toolkit/src/core/app.h"
#include "toolkit/src/engine/canvas.h"

namespace toolkit {

namespace {

class TextElement final : public RenderElement {
 public:
  ParagraphCache cache;
  float dx = 0;
};

float finiteWidth(float w) { return std::isinf(w) ? 1e9f : w; }

}  // namespace

// The reference returned points into the cache, so a later call with other inputs changes what it
// refers to.
const Paragraph& ParagraphCache::get(Element& owner, const std::string& text,
                                     const TextStyle& style, float maxWidth,
                                     const Paragraph::Options& options) {
  // Part of the key, so that a new generation remakes the paragraph even when text and style are
  // unchanged.
  const std::uint64_t generation = owner.app().textGeneration();
  // An option that affects layout has to be compared here and stored below, or changing it would
  // return the old paragraph.
  if (_paragraph.valid() && text == _text && style == _style && maxWidth == _maxWidth &&
      options.align == _align && options.maxLines == _maxLines && options.locale == _locale &&
      generation == _generation) {
    return _paragraph;
  }
  _paragraph = Paragraph(owner.app().engine(), text, style, maxWidth, options);
  _text = text;
  _style = style;
  _maxWidth = maxWidth;
  _align = options.align;
  _maxLines = options.maxLines;
  _locale = options.locale;
  _generation = generation;
  return _paragraph;
}

TextStyle resolveTextStyle(const Element& context, const std::optional<TextStyle>& style) {
  // An explicit style replaces the inherited one as a whole; the two aren't merged field by field.
  if (style) return *style;
  if (const auto* inherited = context.inherited<TextStyle>()) return *inherited;
  return TextStyle{};
}

std::unique_ptr<Element> TextView::createElement() const { return std::make_unique<TextElement>(); }

Size TextView::layout(RenderElement& self, const Constraints& constraints) const {
  auto& e = static_cast<TextElement&>(self);
  Paragraph::Options options{_props.align, _props.maxLines, {}};
  if (const auto* locale = self.inherited<TextLocale>()) options.locale = locale->tag;
  const Paragraph& p = e.cache.get(self, _props.text, resolveTextStyle(self, _props.style),
                                   finiteWidth(constraints.maxWidth), options);
  const auto& m = p.metrics();
  Size natural{std::ceil(m.width), std::ceil(m.height)};
  // Other alignments need the whole line to align in: a text 80 wide, centred under a maximum of
  // 200, takes 200. With no bound it keeps its natural width.
  if (_props.align != TextAlign::kStart && constraints.hasBoundedWidth()) {
    natural.width = constraints.maxWidth;
  }
  const Size size = constraints.constrain(natural);
  return size;
}

void TextView::paint(RenderElement& self, PaintContext& context, Point origin) const {
  auto& e = static_cast<TextElement&>(self);
  const Paragraph& p = e.cache.current();
  context.canvas.drawParagraph(p, origin);
  if (p.valid() && _props.style && _props.style->underline) {
    // Grows with the font size but stays at least 1: size 14 gives 1, size 28 gives 2.
    const float thickness = std::max(1.f, std::round(_props.style->size / 14));
    const float baseline = p.metrics().firstBaseline;
    // Each box gets its own line, so wrapped text is underlined on every row. The first baseline
    // is used as the distance from each box's top: a box at y 20 with baseline 15 gets its line at
    // 36.5 below the origin.
    for (const Rect& box : p.selectionBoxes(0, _props.text.size())) {
      context.canvas.fillRect(
          {origin.x + box.x, origin.y + box.y + baseline + 1.5f, box.width, thickness},
          Paint::solid(_props.style->color));
    }
  }
}

ViewPtr Text(std::string text, std::optional<TextStyle> style, int maxLines) {
  return make<TextView>(TextProps{std::move(text), std::move(style), maxLines, TextAlign::kStart});
}

ViewPtr Text(TextProps props) { return make<TextView>(std::move(props)); }

ViewPtr DefaultTextStyle(TextStyle style, ViewPtr child) {
  return Inherit<TextStyle>(std::move(style), std::move(child));
}

}  // namespace toolkit
