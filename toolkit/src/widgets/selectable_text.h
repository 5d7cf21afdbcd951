#pragma once

#include <string>

#include "toolkit/src/core/text_style.h"
#include "toolkit/src/core/view_kinds.h"

namespace toolkit {

// Text that the mouse can select: drag to select; a right click
// opens the standard menu (Copy, Select all), and Ctrl+C / Ctrl+A work while it has focus.
class SelectableTextView final : public StatefulView {
 public:
  SelectableTextView(std::string text, TextStyle style)
      : text_(std::move(text)), style_(std::move(style)) {}
  const std::string& text() const { return text_; }
  const TextStyle& style() const { return style_; }
  std::unique_ptr<StateBase> createState() const override;

 private:
  std::string text_{};
  TextStyle style_{};
};

ViewPtr SelectableText(std::string text, TextStyle style);

}  // namespace toolkit
