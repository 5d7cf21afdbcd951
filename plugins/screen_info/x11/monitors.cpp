/*
 * Describes an X server's monitors and picks the one closest to a point. queryDisplays lists them
 * through RandR or, failing that, takes the whole screen as one, then settles the primary and
 * fills in work areas and scale. Work areas come from properties on the root window, cut to each
 * monitor. displayNearest needs only the finished list, not the server.
 */
#include "plugins/screen_info/x11/monitors.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <climits>

namespace plugins::x11 {

namespace {

// A 32-bit property of the root window as longs (Xlib widens format 32 to long).
std::vector<long> rootCardinals(::Display* display, const char* name) {
  std::vector<long> values;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // The length counts 32-bit units, so at most 1024 values are read. A property that is absent or
  // of another type leaves the result empty.
  if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, name, False), 0,
                         1024, False, XA_CARDINAL, &type, &format, &count, &after,
                         &data) == Success &&
      data) {
    if (type == XA_CARDINAL && format == 32) {
      const long* longs = reinterpret_cast<const long*>(data);
      values.assign(longs, longs + count);
    }
    XFree(data);
  }
  return values;
}

}  // namespace

// The property holds x, y, width, height for each desktop, spanning all monitors, so it is
// intersected with this one. An area of 0,30 3840x1050 and a monitor at 1920,0 of 1920x1080 give
// 1920,30 1920x1050.
ScreenRect workAreaWithin(::Display* display, const ScreenRect& bounds) {
  const std::vector<long> areas = rootCardinals(display, "_NET_WORKAREA");
  const std::vector<long> current = rootCardinals(display, "_NET_CURRENT_DESKTOP");
  if (areas.size() < 4) return bounds;
  // Any number may stand there (a manager's bug, another client's write): one that names no
  // listed desktop means the first.
  size_t desktop = 0;
  if (!current.empty() && current[0] >= 0 &&
      static_cast<unsigned long>(current[0]) < areas.size() / 4) {
    desktop = static_cast<size_t>(current[0]);
  }
  const long* a = &areas[4 * desktop];
  const long left = std::max<long>(a[0], bounds.x);
  const long top = std::max<long>(a[1], bounds.y);
  const long right = std::min<long>(a[0] + a[2], bounds.x + bounds.width);
  const long bottom = std::min<long>(a[1] + a[3], bounds.y + bounds.height);
  // No overlap: the monitor keeps its full bounds rather than getting an empty or negative work
  // area.
  if (right <= left || bottom <= top) return bounds;
  return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
          static_cast<int>(bottom - top)};
}

std::vector<plugins::Display> queryDisplays(::Display* display, double scale) {
  std::vector<plugins::Display> displays;
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  // Monitors came with RandR 1.5.
  if (XRRQueryExtension(display, &eventBase, &errorBase) &&
      XRRQueryVersion(display, &major, &minor) && (major > 1 || (major == 1 && minor >= 5))) {
    int count = 0;
    // True asks for active monitors only.
    XRRMonitorInfo* monitors = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
    for (int i = 0; monitors && i < count; ++i) {
      const XRRMonitorInfo& m = monitors[i];
      char* name = m.name != None ? XGetAtomName(display, m.name) : nullptr;
      plugins::Display d;
      // A monitor without a name is known by its index in this list.
      d.id = name ? name : std::to_string(i);
      if (name) XFree(name);
      d.bounds = {m.x, m.y, m.width, m.height};
      d.primary = m.primary != 0;
      displays.push_back(d);
    }
    if (monitors) XRRFreeMonitors(monitors);
  }
  // Also reached when RandR is present but lists nothing. From here on the list has at least one
  // entry, which front() below relies on.
  if (displays.empty()) {
    const int screen = DefaultScreen(display);
    plugins::Display d;
    d.id = "screen";
    d.bounds = {0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
    d.primary = true;
    displays.push_back(d);
  }
  // A server that names no primary output (Xvfb, a lone monitor) puts the first one first.
  if (std::none_of(displays.begin(), displays.end(), [](const auto& d) { return d.primary; })) {
    displays.front().primary = true;
  }
  for (auto& d : displays) {
    d.workArea = workAreaWithin(display, d.bounds);
    d.scale = scale;
  }
  return displays;
}

// Compares squared distances to each monitor's nearest pixel; a point inside has distance 0. For a
// monitor at 0,0 of 1920x1080, the point 1930,500 is 1930 - 1919 = 11 columns off, so 121. On a
// tie the earlier monitor stays, and an empty list gives nullopt.
std::optional<plugins::Display> displayNearest(const std::vector<plugins::Display>& displays, int x,
                                               int y) {
  std::optional<plugins::Display> nearest;
  long long best = LLONG_MAX;
  for (const auto& d : displays) {
    const ScreenRect& b = d.bounds;
    const long long dx = x < b.x ? b.x - x : x >= b.x + b.width ? x - (b.x + b.width - 1) : 0;
    const long long dy = y < b.y ? b.y - y : y >= b.y + b.height ? y - (b.y + b.height - 1) : 0;
    const long long distance = dx * dx + dy * dy;
    if (distance < best) {
      best = distance;
      nearest = d;
    }
  }
  return nearest;
}

}  // namespace plugins::x11
