#pragma once

#include "engine/src/render/geometry.h"

namespace engine {

// Circular corner radii, clockwise from the top left.
struct CornerRadii {
  float topLeft = 0;
  float topRight = 0;
  float bottomRight = 0;
  float bottomLeft = 0;

  static CornerRadii all(float r) { return {r, r, r, r}; }
  bool isZero() const {
    return topLeft <= 0 && topRight <= 0 && bottomRight <= 0 && bottomLeft <= 0;
  }
  friend bool operator==(const CornerRadii&, const CornerRadii&) = default;
};

struct RoundedRect {
  Rect rect;
  CornerRadii radii;

  // Negative radii become zero, and radii that do not fit are scaled down together until
  // adjacent corners just meet, as style sheets do.
  RoundedRect normalized() const;
  // Moved inward by d on every side, radii shrunk by d (for the inner edge of a border).
  RoundedRect inset(float d) const;
  friend bool operator==(const RoundedRect&, const RoundedRect&) = default;
};

}  // namespace engine
