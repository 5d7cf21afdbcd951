/*
 * Lays out text for the application interface and answers questions about the result. A service is
 * built over either the system's fonts or a supplied font source, and remembers which, since that
 * decides whether a reload does anything. Each layout call converts the interface's style and
 * width into the text layer's types, then returns a paragraph that owns its layout and delegates
 * to it.
 */
#include "engine/src/core/layout_text_services.h"

#include <cmath>
#include <limits>

#include "engine/src/text/text_layout.h"

namespace engine {

namespace {

class LayoutParagraph final : public Paragraph {
 public:
  LayoutParagraph(FontCollection& fonts, std::string_view utf8, const TextStyle& style,
                  const ParagraphStyle& paragraph, Color color)
      : _layout(fonts, utf8, style, paragraph), _color(color) {}

  EngineParagraphMetrics metrics() const override {
    EngineParagraphMetrics m{};
    m.width = _layout.longestLine();
    m.height = _layout.height();
    m.minIntrinsicWidth = _layout.minIntrinsicWidth();
    m.maxIntrinsicWidth = _layout.maxIntrinsicWidth();
    const auto& lines = _layout.lines();
    // An empty layout has no first line to read, so its baseline is 0.
    m.firstBaseline = lines.empty() ? 0 : lines.front().baseline;
    m.lineCount = static_cast<uint32_t>(lines.size());
    m.exceededMaxLines = _layout.truncated() ? 1 : 0;
    return m;
  }
  size_t hitTest(float x, float y) const override { return _layout.offsetAt({x, y}); }
  std::vector<Rect> selectionBoxes(size_t start, size_t end) const override {
    return _layout.selectionBoxes(start, end);
  }
  void paint(DisplayList& list, Point origin) const override {
    _layout.paint(list, origin, Paint::solid(_color));
  }

 private:
  TextLayout _layout;
  Color _color;
};

// Any value other than center or end, including one the interface does not define, aligns to the
// start.
TextAlign toAlign(uint32_t align) {
  switch (align) {
    case ENGINE_ALIGN_CENTER:
      return TextAlign::kCenter;
    case ENGINE_ALIGN_END:
      return TextAlign::kEnd;
    default:
      return TextAlign::kStart;
  }
}

}  // namespace

LayoutTextServices::LayoutTextServices(EngineData data)
    : _data(std::move(data)), _systemFonts(true), _fonts(std::make_unique<FontCollection>(_data)) {}

// The font source passes into the collection and no copy stays here, so the flag is false: the
// collection could not be rebuilt from _data alone.
LayoutTextServices::LayoutTextServices(EngineData data, std::unique_ptr<FontSource> fonts)
    : _data(std::move(data)),
      _systemFonts(false),
      _fonts(std::make_unique<FontCollection>(_data, std::move(fonts))) {}

std::unique_ptr<LayoutTextServices> LayoutTextServices::load(const std::string& engineDataPath,
                                                             std::string* error) {
  std::optional<EngineData> data = EngineData::load(engineDataPath, error);
  // A null result means the data could not be loaded; `error` was handed to the loader for the
  // reason.
  if (!data) return nullptr;
  return std::make_unique<LayoutTextServices>(std::move(*data));
}

std::unique_ptr<Paragraph> LayoutTextServices::layout(std::string_view utf8,
                                                      const EngineTextStyle& style,
                                                      float maxWidth) {
  TextStyle text;
  // The pointer is tested before it is read; a null or empty family leaves the default of
  // TextStyle in place.
  if (style.family && *style.family) text.family = style.family;
  // The size also scales the line height below: size 16 with line height 1.5 gives 24. A zero,
  // negative, infinite or NaN multiple gives 0.
  text.size = style.size;
  text.weight = static_cast<int>(style.weight ? style.weight : 400);
  // The interface gives the line height as a multiple of the size.
  text.lineHeight =
      style.lineHeight > 0 && std::isfinite(style.lineHeight) ? style.lineHeight * style.size : 0;
  text.letterSpacing = style.letterSpacing;
  if (style.locale) text.language = style.locale;
  // Width 0 is kept as a real limit, while -1 and NaN both become infinity.
  ParagraphStyle paragraph;
  // A negative or infinite width means no wrapping, as the application interface says.
  paragraph.maxWidth =
      std::isfinite(maxWidth) && maxWidth >= 0 ? maxWidth : std::numeric_limits<float>::infinity();
  paragraph.maxLines = static_cast<int>(style.maxLines);
  paragraph.align = toAlign(style.align);
  return std::make_unique<LayoutParagraph>(*_fonts, utf8, text, paragraph,
                                           Color::fromArgb(style.argb));
}

// Does nothing for a supplied font source. Otherwise the old collection is destroyed, and
// references from fonts() end with it.
void LayoutTextServices::reloadFonts() {
  // Paragraphs already made keep the fonts they hold; new ones see the system's list anew.
  if (_systemFonts) _fonts = std::make_unique<FontCollection>(_data);
}

}  // namespace engine
