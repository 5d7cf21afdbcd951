#pragma once

#include <algorithm>
#include <cmath>

namespace plugins {

// A rectangle of physical pixels on the virtual desktop.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// A logical length in physical pixels at `scale`, rounded to the nearest pixel.
inline int ToPhysical(double logical, double scale) {
  return static_cast<int>(std::lround(logical * scale));
}

// A window of the given outer size centred on `area` (a monitor's work area). A window larger
// than the area keeps its top-left corner inside it, so its title bar stays within reach.
inline PixelRect CenteredIn(const PixelRect& area, int width, int height) {
  const int x = area.x + std::max(0, (area.width - width) / 2);
  const int y = area.y + std::max(0, (area.height - height) / 2);
  return {x, y, width, height};
}

}  // namespace plugins
