#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/src/core/geometry.h"
#include "toolkit/src/core/view_kinds.h"
#include "toolkit/src/icons/icons.h"
#include "toolkit/src/widgets/overlay.h"

namespace toolkit {

struct MenuEntry {
  std::string label{};
  std::string value{};
  bool checked = false;  // shows a check mark
  bool enabled = true;
};

struct MenuOptions {
  Rect anchor{};  // in the overlay's (the window's) coordinates
  Placement placement = Placement::kBelowEnd;
  std::vector<MenuEntry> entries{};
  std::function<void(const std::string& value)> onSelected{};
  std::function<void()> onDismissed{};  // a click outside or Escape
};

// Shows a drop-down menu above everything else. Up and Down move between entries, Enter or
// Space chooses, Escape or a click outside dismisses it.
std::shared_ptr<OverlayEntry> showMenu(BuildContext& context, MenuOptions options);

struct MenuButtonProps {
  IconData icon{};
  std::string tooltip{};  // empty: the toolkit's "More options" in the current language
  // Called each time the menu opens, so that entries reflect that moment.
  std::function<std::vector<MenuEntry>()> entries{};
  std::function<void(const std::string& value)> onSelected{};
};

// An icon button that opens a menu below it.
ViewPtr MenuButton(MenuButtonProps props);

}  // namespace toolkit
