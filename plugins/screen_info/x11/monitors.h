#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <vector>

#include "plugins/screen_info/screen_info.h"

namespace plugins::x11 {

// The monitors as Xrandr lists them (the whole screen as one when the server has no monitor
// list), each with the desktop's work area cut to its bounds and the given scale. One of them is
// primary: the first when the server names none.
std::vector<plugins::Display> queryDisplays(::Display* display, double scale);

// The monitor holding the point, else the nearest one; nothing for an empty list.
std::optional<plugins::Display> displayNearest(const std::vector<plugins::Display>& displays, int x,
                                               int y);

// The work area the window manager publishes (_NET_WORKAREA of the current desktop), cut to
// `bounds`; `bounds` itself when there is none or it misses them.
ScreenRect workAreaWithin(::Display* display, const ScreenRect& bounds);

}  // namespace plugins::x11
