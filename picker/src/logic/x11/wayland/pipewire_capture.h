#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "picker/src/logic/models.h"
#include "picker/src/logic/screen_probe.h"
#include "picker/src/logic/x11/wayland/portal_session.h"

namespace dapplet::wayland {

// Raises when libpipewire or one of the functions this needs is missing.
void requirePipeWire();

// The shared monitors as PipeWire streams, one per monitor, on a PipeWire thread of their own.
// Each stream keeps only its newest frame (the older ones go straight back to the producer), in
// memory buffers of 32-bit RGB that are read in place: a pixel read touches four bytes of it.
// libpipewire is opened by name, so a desktop without it only loses this probe.
class PipeWireCapture {
 public:
  // Takes `pipewireFd`. Raises when libpipewire or one of its functions is missing, or the
  // daemon cannot be reached through the fd.
  PipeWireCapture(int pipewireFd, const std::vector<SharedMonitor>& monitors);
  ~PipeWireCapture();
  PipeWireCapture(const PipeWireCapture&) = delete;
  PipeWireCapture& operator=(const PipeWireCapture&) = delete;

  // The pointer as the frames' metadata last placed it, on the monitor it was last seen on;
  // nothing when no frame has placed it.
  std::optional<ScreenPoint> cursor() const;
  // The pixel at (x, y) of the desktop in the newest frame of the monitor there.
  std::optional<PickedColor> pixel(int x, int y) const;
  // Why the streams stopped (the daemon went away, a stream failed); nothing while they run.
  std::optional<std::string> failure() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace dapplet::wayland
