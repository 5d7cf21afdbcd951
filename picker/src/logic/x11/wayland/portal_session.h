#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "picker/src/logic/screen_probe.h"

namespace dapplet::wayland {

namespace portal {
class Connection;
}  // namespace portal

// One monitor that the desktop shares: its PipeWire node and where it lies on the desktop, in
// the desktop's logical pixels.
struct SharedMonitor {
  std::uint32_t node = 0;
  ScreenPoint position;
  int width = 0;
  int height = 0;
};

// What asking the desktop for its monitors came to.
struct ScreenCastGrant {
  // kFailed: the desktop has no screen sharing to ask for; kStartFailed: it has, but asking for
  // it went wrong on the desktop's side.
  enum class Outcome { kGranted, kRefused, kFailed, kStartFailed, kStopped };
  Outcome outcome = Outcome::kFailed;
  // Why it was not granted, for the failure notice.
  std::string reason;
  // Granted: a connection to the PipeWire daemon that shows only these monitors (owned by the
  // caller), the monitors, and the token that skips the dialog next time (empty when the desktop
  // gave none).
  int pipewireFd = -1;
  std::vector<SharedMonitor> monitors;
  std::string restoreToken;
  // Whether the frames carry the pointer as metadata (else the pointer is not in them at all).
  bool cursorMetadata = false;
  // Whether the desktop has a picker of its own for one colour at a time (known whatever the
  // outcome, once the portal answered).
  bool desktopPicker = false;
};

// A ScreenCast session of the desktop portal on a private session-bus connection. Blocking:
// it runs on a worker thread of its own, since the desktop may ask the person for a long time.
// Every wait also ends when `stopFd` becomes readable.
class PortalSession {
 public:
  explicit PortalSession(int stopFd);
  ~PortalSession();
  PortalSession(const PortalSession&) = delete;
  PortalSession& operator=(const PortalSession&) = delete;

  // Asks for all monitors, the pointer as metadata where offered, and (where the portal can)
  // permission that lasts; `restoreToken` from an earlier grant skips the dialog.
  ScreenCastGrant start(const std::string& restoreToken);
  // After a grant: waits until the session ends and says why (the desktop withdrew it, the portal
  // went away, the bus closed); nothing when it was stopped.
  std::optional<std::string> watch();

 private:
  std::unique_ptr<portal::Connection> _connection;
  std::string _session;
};

}  // namespace dapplet::wayland
