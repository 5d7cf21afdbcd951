#pragma once

#include <functional>
#include <optional>
#include <string>

namespace dapplet::wayland {

// The id of the picker's one shortcut with the desktop.
inline constexpr const char* kPickShortcutId = "pick";

// Registers the shortcut "pick", described by `description`, with the desktop portal's global
// shortcuts, and calls `onActivated` (on this thread) each time the person presses it, wherever
// they are. Blocking, for a worker thread, until `stopFd` becomes readable or the session ends;
// then says why it ended, or nothing when stopped.
std::optional<std::string> runPickShortcut(int stopFd, const std::string& description,
                                           const std::function<void()>& onActivated);

}  // namespace dapplet::wayland
