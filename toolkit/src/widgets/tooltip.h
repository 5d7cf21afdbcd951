#pragma once

#include <chrono>
#include <string>

#include "toolkit/src/core/view_kinds.h"

namespace toolkit {

struct TooltipProps {
  std::string message{};
  ViewPtr child{};
};

// Shows `message` in a small bubble near the child after the pointer has rested on it for
// kTooltipDelay; a press, the wheel or the pointer leaving hides it.
inline constexpr std::chrono::milliseconds kTooltipDelay{500};

class TooltipView final : public StatefulView {
 public:
  explicit TooltipView(TooltipProps props) : _props(std::move(props)) {}
  const TooltipProps& props() const { return _props; }
  std::unique_ptr<StateBase> createState() const override;

 private:
  TooltipProps _props{};
};

ViewPtr Tooltip(std::string message, ViewPtr child);

// The bubble itself, in the theme's style.
ViewPtr TooltipBubble(const BuildContext& context, const std::string& message);

}  // namespace toolkit
