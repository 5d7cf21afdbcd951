#pragma once

#include <optional>
#include <string>

#include "toolkit/src/core/text_style.h"
#include "toolkit/src/core/view_kinds.h"
#include "toolkit/src/engine/paragraph.h"

namespace toolkit {

struct TextProps {
  std::string text{};
  // Unset: the inherited default style (see DefaultTextStyle).
  std::optional<TextStyle> style{};
  int maxLines = 0;  // 0: no limit; the last kept line ends in an ellipsis
  TextAlign align = TextAlign::kStart;
};

class TextView final : public RenderView {
 public:
  explicit TextView(TextProps props) : _props(std::move(props)) {}
  const TextProps& props() const { return _props; }
  std::unique_ptr<Element> createElement() const override;
  Size layout(RenderElement& self, const Constraints& constraints) const override;
  void paint(RenderElement& self, PaintContext& context, Point origin) const override;

 private:
  TextProps _props{};
};

ViewPtr Text(std::string text, std::optional<TextStyle> style = std::nullopt, int maxLines = 0);
ViewPtr Text(TextProps props);

// The style that Text views below use when they name none.
ViewPtr DefaultTextStyle(TextStyle style, ViewPtr child);

// The locale tag that guides font choice for Han text, for paragraphs below.
struct TextLocale {
  std::string tag{};
};

// Keeps a paragraph and remakes it only when what it depends on changed.
class ParagraphCache {
 public:
  const Paragraph& get(Element& owner, const std::string& text, const TextStyle& style,
                       float maxWidth, const Paragraph::Options& options);
  const Paragraph& current() const { return _paragraph; }

 private:
  Paragraph _paragraph{};
  std::string _text{};
  TextStyle _style{};
  float _maxWidth = -1;
  TextAlign _align = TextAlign::kStart;
  int _maxLines = 0;
  std::string _locale{};
  std::uint64_t _generation = 0;
};

// The style a Text with `style` unset or set resolves to at `context`.
TextStyle resolveTextStyle(const Element& context, const std::optional<TextStyle>& style);

}  // namespace toolkit
