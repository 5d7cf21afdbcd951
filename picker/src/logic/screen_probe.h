#pragma once

#include <memory>
#include <optional>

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

// The tool's one contact with the desktop. Failures of the system are answers of "nothing", not
// errors; only a probe that cannot be made at all raises.
class ScreenProbe {
 public:
  virtual ~ScreenProbe() = default;

  virtual std::optional<ScreenPoint> cursorPos() = 0;
  // The colour of the screen pixel at (x, y).
  virtual std::optional<PickedColor> colorAt(int x, int y) = 0;
  // Whether the left button is held at this moment; a click between two calls is not seen.
  virtual bool leftButtonDown() = 0;
};

// The system's probe, which holds a connection to the screen from its first colour read until
// dispose(). A later read connects again.
class SystemScreenProbe : public ScreenProbe {
 public:
  virtual void dispose() = 0;
};

// This platform's probe (Windows: user32 and gdi32; Linux: libX11). Raises when a system library
// or one of its functions is missing.
std::unique_ptr<SystemScreenProbe> openSystemScreenProbe();

// The single probe of the process, made on first use and disposed with the container.
extern const toolkit::Provider<std::shared_ptr<ScreenProbe>> screenProbeProvider;

}  // namespace dapplet
