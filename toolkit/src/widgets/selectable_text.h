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
      : _text(std::move(text)), _style(std::move(style)) {}
  const std::string& text() const { return _text; }
  const TextStyle& style() const { return _style; }
  std::unique_ptr<StateBase> createState() const override;

 private:
  std::string _text{};
  TextStyle _style{};
};

ViewPtr SelectableText(std::string text, TextStyle style);

}  // namespace toolkit
