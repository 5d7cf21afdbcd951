#pragma once

#include <vector>

#include "toolkit/src/color/color.h"
#include "toolkit/src/core/geometry.h"

namespace toolkit {

struct GradientStop {
  float offset = 0;
  Color color{};
};

// A solid colour, or a linear gradient between two points when there are stops.
struct Paint {
  Color color{};
  std::vector<GradientStop> stops{};
  Point start{};
  Point end{};

  static Paint solid(Color c) { return Paint{c, {}, {}, {}}; }
  static Paint linear(Point from, Point to, std::vector<GradientStop> gradientStops) {
    return Paint{Color(), std::move(gradientStops), from, to};
  }
};

// Circular corner radii, clockwise from the top left.
struct Radii {
  float topLeft = 0;
  float topRight = 0;
  float bottomRight = 0;
  float bottomLeft = 0;
  static constexpr Radii all(float r) { return {r, r, r, r}; }
  bool isZero() const {
    return topLeft == 0 && topRight == 0 && bottomRight == 0 && bottomLeft == 0;
  }
  friend bool operator==(const Radii&, const Radii&) = default;
};

// Colour arithmetic the widgets share.
Color lerpColor(Color a, Color b, double t);
// `over` composited on top of the opaque-or-not `base` (straight alpha).
Color alphaBlend(Color over, Color base);

}  // namespace toolkit
