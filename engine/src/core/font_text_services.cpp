/*
 * Translates the C style struct of the application interface into the text layer's own styles and
 * lays text out with them. Engine data is loaded first, a font collection is built from it, and
 * every layout call draws on that collection. The paragraph handed back owns its finished layout,
 * so measuring, hit testing and painting read that one result. The color takes no part in layout
 * and is applied only in painting.
 */
#include "engine/src/core/font_text_services.h"

#include <cmath>

#include "engine/src/text/text_layout.h"

namespace engine {

namespace {

class LayoutParagraph final : public Paragraph {
 public:
  LayoutParagraph(FontCollection& fonts, std::string_view utf8, const TextStyle& style,
                  const ParagraphStyle& paragraph, Color color)
      : layout_(fonts, utf8, style, paragraph), color_(color) {}

  EngineParagraphMetrics metrics() const override {
    EngineParagraphMetrics m{};
    m.width = layout_.longestLine();
    m.height = layout_.height();
    m.minIntrinsicWidth = layout_.minIntrinsicWidth();
    m.maxIntrinsicWidth = layout_.maxIntrinsicWidth();
    // Calling front() on an empty vector is undefined, so a layout without lines reports a
    // baseline of 0.
    m.firstBaseline = layout_.lines().empty() ? 0 : layout_.lines().front().baseline;
    m.lineCount = static_cast<uint32_t>(layout_.lines().size());
    m.exceededMaxLines = layout_.truncated() ? 1 : 0;
    return m;
  }
  size_t hitTest(float x, float y) const override { return layout_.offsetAt({x, y}); }
  std::vector<Rect> selectionBoxes(size_t start, size_t end) const override {
    return layout_.selectionBoxes(start, end);
  }
  void paint(DisplayList& list, Point origin) const override {
    layout_.paint(list, origin, Paint::solid(color_));
  }

 private:
  TextLayout layout_;
  Color color_;
};

}  // namespace

// The collection is built from the member because the parameter has been moved from by then; this
// needs data_ declared before fonts_.
FontTextServices::FontTextServices(EngineData data)
    : data_(std::move(data)), fonts_(std::make_unique<FontCollection>(data_)) {}

std::unique_ptr<FontTextServices> FontTextServices::load(const std::string& engineDataPath,
                                                         std::string* error) {
  std::optional<EngineData> data = EngineData::load(engineDataPath, error);
  if (!data) return nullptr;
  return std::make_unique<FontTextServices>(std::move(*data));
}

std::unique_ptr<Paragraph> FontTextServices::layout(std::string_view utf8, const EngineTextStyle& s,
                                                    float maxWidth) {
  TextStyle style;
  if (s.family && *s.family) style.family = s.family;
  style.size = s.size;
  // Weight 0 counts as unset and becomes 400, the regular weight.
  style.weight = static_cast<int>(s.weight == 0 ? 400 : s.weight);
  // The interface gives the line height as a multiple of the size.
  style.lineHeight = s.lineHeight > 0 && std::isfinite(s.lineHeight) ? s.lineHeight * s.size : 0;
  style.letterSpacing = s.letterSpacing;
  if (s.locale) style.language = s.locale;
  ParagraphStyle paragraph;
  paragraph.maxWidth = maxWidth;
  // Capping before the cast keeps a huge unsigned count from turning negative: 4294967295 becomes
  // 1048576.
  paragraph.maxLines = static_cast<int>(std::min<uint32_t>(s.maxLines, 1u << 20));
  paragraph.align = s.align == ENGINE_ALIGN_CENTER ? TextAlign::kCenter
                    : s.align == ENGINE_ALIGN_END  ? TextAlign::kEnd
                                                   : TextAlign::kStart;
  return std::make_unique<LayoutParagraph>(*fonts_, utf8, style, paragraph,
                                           Color::fromArgb(s.argb));
}

// Replacing the collection destroys the old one, so a reference taken from fonts() earlier must
// not be used afterwards.
void FontTextServices::reloadFonts() { fonts_ = std::make_unique<FontCollection>(data_); }

}  // namespace engine
