#pragma once

#include <functional>
#include <string>

#include "toolkit/src/core/view_kinds.h"

namespace toolkit {

struct ListRowProps {
  std::string title{};
  ViewPtr leading{};
  ViewPtr trailing{};
  std::function<void()> onTap{};  // unset: not clickable
  // Left and right padding; 0 for a row without side insets.
  float sideInset = 16;
};

// A compact (dense) one-line list row, 48 high: leading, title, trailing.
ViewPtr ListRow(const ListRowProps& props);

struct SwitchRowProps {
  std::string title{};
  bool value = false;
  std::function<void(bool)> onChanged{};
  float sideInset = 16;
};

// A list row with a switch at its end; a click anywhere on the row flips it.
ViewPtr SwitchRow(const SwitchRowProps& props);

}  // namespace toolkit
