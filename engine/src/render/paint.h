#pragma once

#include <optional>
#include <vector>

#include "engine/src/render/color.h"
#include "engine/src/render/geometry.h"

namespace engine {

struct GradientStop {
  float offset = 0;  // 0 at the start point, 1 at the end point
  Color color;
  friend bool operator==(const GradientStop&, const GradientStop&) = default;
};

// Colours interpolated (premultiplied) along the line from start to end, in the coordinates of
// the shape it fills; the end colours continue beyond the ends.
struct LinearGradient {
  Point start;
  Point end;
  std::vector<GradientStop> stops;
  friend bool operator==(const LinearGradient&, const LinearGradient&) = default;
};

// What a shape is filled with: a solid colour, or a linear gradient when one is set.
struct Paint {
  Color color;
  std::optional<LinearGradient> gradient;

  static Paint solid(Color c) { return {c, std::nullopt}; }
  static Paint linear(Point start, Point end, std::vector<GradientStop> stops) {
    return {Color{}, LinearGradient{start, end, std::move(stops)}};
  }
  friend bool operator==(const Paint&, const Paint&) = default;
};

}  // namespace engine
