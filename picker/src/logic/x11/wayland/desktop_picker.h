#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "picker/src/logic/models.h"

namespace dapplet::wayland {

inline constexpr const char* kScreenshot = "org.freedesktop.portal.Screenshot";
// PickColor came with version 2 of the Screenshot interface.
inline constexpr std::uint32_t kPickColorVersion = 2;

// What asking the desktop's own picker for one colour came to.
struct DesktopPick {
  // kUnavailable: no portal or no picker in it; kFailed: this one pick went wrong.
  enum class Outcome { kPicked, kCancelled, kUnavailable, kFailed, kStopped };
  Outcome outcome = Outcome::kUnavailable;
  std::optional<PickedColor> color;
  // Why there is none, when unavailable or failed.
  std::string reason;
};

// Asks the desktop portal's picker for one colour, on a private session-bus connection.
// Blocking, for a worker thread: the person picks in their own time. Ends early, closing the
// desktop's picker, when `stopFd` becomes readable.
DesktopPick pickColorWithDesktop(int stopFd);

// The portal's colour, three fractions of full intensity, as 8-bit channels (nearest; what lies
// outside 0..1 is taken as its nearest end).
PickedColor colorFromFractions(double r, double g, double b);

}  // namespace dapplet::wayland
