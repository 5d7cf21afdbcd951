/*
 * Plain value types for positions, boxes and insets, and the size limits that layout passes down.
 * Operations return new values and leave their inputs alone. `Constraints` can be reduced by an
 * `EdgeInsets` to leave room for padding, then used to clamp a wanted size. Each minimum must stay
 * at or below its maximum, as `std::clamp` requires.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace toolkit {

// Logical pixels throughout; the engine applies the device scale.
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

struct Point {
  float x = 0;
  float y = 0;
  friend Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
  friend Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
  friend bool operator==(Point, Point) = default;
};

struct Size {
  float width = 0;
  float height = 0;
  friend bool operator==(Size, Size) = default;
};

struct Rect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;

  static Rect fromPointSize(Point p, Size s) { return {p.x, p.y, s.width, s.height}; }
  float right() const { return x + width; }
  float bottom() const { return y + height; }
  Point center() const { return {x + width / 2, y + height / 2}; }
  Point origin() const { return {x, y}; }
  Size size() const { return {width, height}; }
  // The left and top edges are inside, the right and bottom ones are not: with x 0 and width 10, 0
  // is in and 10 is out, so touching boxes do not both claim a point.
  bool contains(Point p) const { return p.x >= x && p.y >= y && p.x < right() && p.y < bottom(); }
  // The origin moves out by d and the size grows by twice that, which keeps the centre in place. A
  // negative d shrinks the box and can take its size below zero.
  Rect inflate(float d) const { return {x - d, y - d, width + 2 * d, height + 2 * d}; }
  Rect translate(Point d) const { return {x + d.x, y + d.y, width, height}; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct EdgeInsets {
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;

  static constexpr EdgeInsets all(float v) { return {v, v, v, v}; }
  static constexpr EdgeInsets symmetric(float horizontal, float vertical) {
    return {horizontal, vertical, horizontal, vertical};
  }
  float horizontal() const { return left + right; }
  float vertical() const { return top + bottom; }
  friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

// What a parent allows a child's size to be. Constraints go down the tree, sizes come back up.
struct Constraints {
  float minWidth = 0;
  float maxWidth = kInfinity;
  float minHeight = 0;
  float maxHeight = kInfinity;

  static Constraints tight(Size s) { return {s.width, s.width, s.height, s.height}; }
  static Constraints loose(Size s) { return {0, s.width, 0, s.height}; }

  Constraints loosen() const { return {0, maxWidth, 0, maxHeight}; }
  Constraints deflate(const EdgeInsets& e) const {
    const float h = e.horizontal();
    const float v = e.vertical();
    // Each limit stops at zero: 0 to 100 less 120 of insets gives 0 to 0. An infinite maximum
    // stays infinite.
    return {std::max(0.f, minWidth - h), std::max(0.f, maxWidth - h), std::max(0.f, minHeight - v),
            std::max(0.f, maxHeight - v)};
  }
  // These constraints narrowed to also satisfy `o` where possible.
  Constraints enforce(const Constraints& o) const {
    // Both ends are clamped into the range of `o`, which wins a conflict: 400 to 500 under 100 to
    // 300 becomes 300 to 300.
    return {std::clamp(minWidth, o.minWidth, o.maxWidth),
            std::clamp(maxWidth, o.minWidth, o.maxWidth),
            std::clamp(minHeight, o.minHeight, o.maxHeight),
            std::clamp(maxHeight, o.minHeight, o.maxHeight)};
  }
  Size constrain(Size s) const {
    return {std::clamp(s.width, minWidth, maxWidth), std::clamp(s.height, minHeight, maxHeight)};
  }
  // Infinite on an axis without a maximum, so check `hasBoundedWidth()` or `hasBoundedHeight()`
  // before using it as a real size.
  Size biggest() const { return constrain({kInfinity, kInfinity}); }
  Size smallest() const { return {minWidth, minHeight}; }
  bool hasBoundedWidth() const { return maxWidth < kInfinity; }
  bool hasBoundedHeight() const { return maxHeight < kInfinity; }
  friend bool operator==(const Constraints&, const Constraints&) = default;
};

}  // namespace toolkit
