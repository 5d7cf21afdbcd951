#pragma once

#include <functional>
#include <optional>
#include <string>

#include "toolkit/src/color/color.h"
#include "toolkit/src/core/view_kinds.h"
#include "toolkit/src/icons/icons.h"

namespace toolkit {

struct IconButtonProps {
  IconData icon{};
  std::function<void()> onPressed{};  // unset: disabled
  std::string tooltip{};              // empty: none
  float iconSize = 24;
  std::optional<Color> color{};  // default: the scheme's on-surface-variant
};

// A round 40 x 40 button showing an icon.
ViewPtr IconButton(const IconButtonProps& props);

struct FilledButtonProps {
  std::string label{};
  std::optional<IconData> icon{};     // 18 logical pixels, before the label
  std::function<void()> onPressed{};  // unset: disabled
};

// The design system's filled button: primary colour, 40 high, label in the large label style.
ViewPtr FilledButton(const FilledButtonProps& props);

struct TextButtonProps {
  std::string label{};
  std::function<void()> onPressed{};
};

// A button that is only its label, for dialog actions.
ViewPtr TextButton(const TextButtonProps& props);

}  // namespace toolkit
