#include <memory>
#include <optional>
#include <string>

#include "picker/src/logic/screen_probe.h"
#include "picker/src/logic/x11/wayland/portal_screen_probe.h"
#include "picker/src/logic/x11/x11_screen_probe.h"

namespace dapplet {

namespace {

// The desktop's permission to share its monitors, kept so that it is asked for once.
const std::string kRestoreTokenKey = "screenCast.restoreToken";

}  // namespace

bool screenNeedsLeave() { return wayland::isWaylandSession(); }

std::unique_ptr<SystemScreenProbe> openSystemScreenProbe(const ProbeMemory& memory) {
  if (!wayland::isWaylandSession()) return std::make_unique<X11ScreenProbe>();
  wayland::PortalScreenProbe::Options options;
  options.loadToken = [get = memory.get] {
    std::optional<std::string> token = get ? get(kRestoreTokenKey) : std::nullopt;
    return token.value_or("");
  };
  options.saveToken = [set = memory.set](const std::string& token) {
    if (set) set(kRestoreTokenKey, token);
  };
  // The window runs on XWayland, which knows the pointer while it is over its windows, and the
  // pixels of its windows (its root window has none).
  try {
    options.pointer = std::make_unique<X11ScreenProbe>(X11ScreenProbe::Pixels::kFromWindows);
  } catch (const std::exception&) {
  }
  return std::make_unique<wayland::PortalScreenProbe>(std::move(options));
}

}  // namespace dapplet
