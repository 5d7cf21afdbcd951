#pragma once

#include <X11/Xlib.h>

#include <string>

namespace engine::x11 {

inline constexpr int kDefaultDpi = 96;

// The X resources that the desktop publishes on the root window (what xrdb loads), read afresh:
// Xlib's own copy is taken once when the connection opens and would miss later changes.
std::string readResourceManager(Display* display);

// The DPI in "Xft.dpi" of a resource text; kDefaultDpi when it is absent or unusable.
int dpiFromResources(const std::string& resources);

}  // namespace engine::x11
