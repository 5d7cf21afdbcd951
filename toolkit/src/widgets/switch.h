#pragma once

#include <functional>

#include "toolkit/src/core/view_kinds.h"

namespace toolkit {

struct SwitchProps {
  bool value = false;
  std::function<void(bool)> onChanged{};  // unset: disabled
  bool focusable = true;
};

// The design system's switch: a 52 x 32 track with a thumb that grows when on.
ViewPtr Switch(const SwitchProps& props);

}  // namespace toolkit
