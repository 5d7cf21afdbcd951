#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "picker/src/logic/models.h"
#include "toolkit/src/state/provider.h"

namespace dapplet {

// A position on the virtual desktop, in physical screen pixels; negative left of or above the
// primary monitor.
struct ScreenPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

// A press of the primary button as it happened: where, and the colour there at that moment
// (nothing when it could not be read).
struct ScreenPress {
  ScreenPoint position;
  std::optional<PickedColor> color;
  // Picked by the desktop's own picker, where no preview follows the pointer: the preview then
  // shows it. Such a press has no position.
  bool byDesktop = false;
};

// What a probe that reads the screen only with the desktop's leave says about that leave.
struct ScreenAccess {
  // kUnavailable: nothing to ask; kStartFailed: asked, but the desktop could not begin sharing.
  enum class Problem { kNone, kRefused, kEnded, kUnavailable, kStartFailed };
  Problem problem = Problem::kNone;
  // The pointer is known only while it is over the program's own window.
  bool pointerOnlyOverOwnWindow = false;
};

// Whether this desktop lets the program read the screen only with the person's leave (Wayland,
// through the desktop's portal); presses elsewhere are not seen there.
bool screenNeedsLeave();

// What a probe needs from the program's loop to report presses as they happen. UI thread only,
// except post.
struct ProbeLoop {
  // Calls back whenever `fd` has data; answers an id, or 0 where the loop watches no descriptors.
  std::function<std::uint64_t(int fd, std::function<void()> onReadable)> watchDescriptor;
  std::function<void(std::uint64_t id)> unwatchDescriptor;
  // Runs `task` on the UI thread soon; any thread.
  std::function<void(std::function<void()> task)> post;
};

// The tool's one contact with the desktop. Failures of the system are answers of "nothing", not
// errors; only a probe that cannot be made at all raises.
class ScreenProbe {
 public:
  virtual ~ScreenProbe() = default;

  virtual std::optional<ScreenPoint> cursorPos() = 0;
  // The colour of the screen pixel at (x, y).
  virtual std::optional<PickedColor> colorAt(int x, int y) = 0;
  // Whether the primary button (the left one, unless the person swapped them) is held at this
  // moment; a click between two calls is not seen.
  virtual bool leftButtonDown() = 0;

  // Starts seeing every press of the primary button anywhere on the screen as it happens, however
  // short. `onPress` is called on the UI thread soon after a press, to come and take it. False
  // when this probe cannot see presses as events: the button state at each sample then stands in
  // for them.
  // NOLINTNEXTLINE(performance-unnecessary-value-param): the probes that watch keep it
  virtual bool watchPresses(const ProbeLoop& /*loop*/, std::function<void()> /*onPress*/) {
    return false;
  }
  // The presses seen since the last call, oldest first. Presses are also collected while the
  // probe answers the other calls, so a sample never sees the button down before its press.
  virtual std::vector<ScreenPress> takePresses() { return {}; }

  // Where no preview follows the pointer but the desktop has a picker of its own: asks it for one
  // colour, which comes later as a press (takePresses). False where the preview follows the
  // pointer or the desktop has no picker: the preview itself is the pick then.
  virtual bool pickWithDesktop() { return false; }
  // Where the desktop keeps shortcuts of its own: registers one, described to the person by
  // `description`, that picks from anywhere; `onActivated` runs on the UI thread at each press.
  // Elsewhere nothing, silently.
  virtual void watchShortcut(const ProbeLoop& /*loop*/, const std::string& /*description*/,
                             const std::function<void()>& /*onActivated*/) {}

  // Where the desktop must give its leave: how that stands.
  virtual ScreenAccess access() const { return {}; }
  // After a refusal or a lost session, asks the desktop again; elsewhere nothing.
  virtual void askAgain() {}
};

// The system's probe, which holds a connection to the screen from its first colour read until
// dispose(). A later read connects again.
class SystemScreenProbe : public ScreenProbe {
 public:
  // Also stops watching presses.
  virtual void dispose() = 0;
};

// Where a probe may keep what it must remember between runs (the desktop's permission to share
// the screen), as texts of the settings.
struct ProbeMemory {
  std::function<std::optional<std::string>(const std::string& key)> get;
  std::function<void(const std::string& key, const std::string& value)> set;
};

// This platform's probe (Windows: user32 and gdi32; Linux: libxcb, or on a Wayland desktop its
// portal). Raises when a system library or one of its functions is missing.
std::unique_ptr<SystemScreenProbe> openSystemScreenProbe(const ProbeMemory& memory = {});

// The single probe of the process, made on first use and disposed with the container.
extern const toolkit::Provider<std::shared_ptr<ScreenProbe>> screenProbeProvider;

}  // namespace dapplet
