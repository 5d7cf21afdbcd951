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
  explicit TextView(TextProps props) : props_(std::move(props)) {}
  const TextProps& props() const { return props_; }
  std::unique_ptr<Element> createElement() const override;
  Size layout(RenderElement& self, const Constraints& constraints) const override;
  void paint(RenderElement& self, PaintContext& context, Point origin) const override;

 private:
  TextProps props_{};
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
  const Paragraph& current() const { return paragraph_; }

 private:
  Paragraph paragraph_{};
  std::string text_{};
  TextStyle style_{};
  float maxWidth_ = -1;
  TextAlign align_ = TextAlign::kStart;
  int maxLines_ = 0;
  std::string locale_{};
  std::uint64_t generation_ = 0;
};

// The style a Text with `style` unset or set resolves to at `context`.
TextStyle resolveTextStyle(const Element& context, const std::optional<TextStyle>& style);

}  // namespace toolkit
