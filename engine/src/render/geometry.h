/*
 * Supplies the value types for positions, rectangles and the list-to-device mapping. Float
 * rectangles pass through a transform and are then turned into integer ones, either by growing
 * outward or by snapping to the nearest edges. Empty rectangles are neutral in unions, so a
 * default one can start an accumulation.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace engine {

struct Point {
  float x = 0;
  float y = 0;
  friend bool operator==(const Point&, const Point&) = default;
  Point operator+(Point o) const { return {x + o.x, y + o.y}; }
  Point operator-(Point o) const { return {x - o.x, y - o.y}; }
  Point operator*(float k) const { return {x * k, y * k}; }
};

struct Size {
  float width = 0;
  float height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// A rectangle in integer pixels, right and bottom exclusive.
struct IRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  static IRect fromXYWH(int x, int y, int w, int h) { return {x, y, x + w, y + h}; }
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool isEmpty() const { return right <= left || bottom <= top; }
  // The 1LL makes the product long long, so a large rectangle does not overflow int. The empty
  // test keeps two negative sides from giving a positive area.
  long long area() const { return isEmpty() ? 0 : 1LL * width() * height(); }
  bool contains(const IRect& o) const {
    return o.left >= left && o.top >= top && o.right <= right && o.bottom <= bottom;
  }
  IRect intersected(const IRect& o) const {
    IRect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
            std::min(bottom, o.bottom)};
    // Every empty result becomes the same all-zero rectangle, so no inverted edges leak out.
    return r.isEmpty() ? IRect{} : r;
  }
  IRect united(const IRect& o) const {
    if (isEmpty()) return o;
    if (o.isEmpty()) return *this;
    return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
            std::max(bottom, o.bottom)};
  }
  bool intersects(const IRect& o) const { return !intersected(o).isEmpty(); }
  friend bool operator==(const IRect&, const IRect&) = default;
};

struct Rect {
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;

  static Rect fromXYWH(float x, float y, float w, float h) { return {x, y, x + w, y + h}; }
  float width() const { return right - left; }
  float height() const { return bottom - top; }
  // Written as a negation so that a NaN edge, which fails every comparison, counts as empty.
  bool isEmpty() const { return !(right > left && bottom > top); }
  bool contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  Rect translated(float dx, float dy) const {
    return {left + dx, top + dy, right + dx, bottom + dy};
  }
  Rect inset(float d) const { return {left + d, top + d, right - d, bottom - d}; }
  Rect united(const Rect& o) const {
    if (isEmpty()) return o;
    if (o.isEmpty()) return *this;
    return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
            std::max(bottom, o.bottom)};
  }
  // The smallest pixel rectangle that holds this one.
  IRect roundedOut() const {
    // The casts need values that fit in an int; very large or NaN coordinates must be dealt with
    // before the call.
    return {static_cast<int>(std::floor(left)), static_cast<int>(std::floor(top)),
            static_cast<int>(std::ceil(right)), static_cast<int>(std::ceil(bottom))};
  }
  // Edges moved to the nearest pixel boundary.
  IRect rounded() const {
    // Halves always go up, also below zero: 2.5 becomes 3 and -0.5 becomes 0. Rectangles that
    // share an edge therefore still share it afterwards.
    return {static_cast<int>(std::floor(left + 0.5f)), static_cast<int>(std::floor(top + 0.5f)),
            static_cast<int>(std::floor(right + 0.5f)),
            static_cast<int>(std::floor(bottom + 0.5f))};
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// Translation and scale: all the display list needs, and it keeps rectangles rectangles.
struct Transform {
  float sx = 1;
  float sy = 1;
  float tx = 0;
  float ty = 0;

  Point map(Point p) const { return {p.x * sx + tx, p.y * sy + ty}; }
  Rect map(const Rect& r) const {
    Point a = map(Point{r.left, r.top});
    Point b = map(Point{r.right, r.bottom});
    // A negative scale swaps the corners, so the edges are sorted again.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  }
  // The offset is in local units and is scaled first: with sx 2 and tx 10, a move by 5 gives tx
  // 20, and x = 1 maps to 22, the same as 2 * (1 + 5) + 10.
  Transform translated(float dx, float dy) const { return {sx, sy, tx + dx * sx, ty + dy * sy}; }
  Transform scaled(float kx, float ky) const { return {sx * kx, sy * ky, tx, ty}; }
  friend bool operator==(const Transform&, const Transform&) = default;
};

}  // namespace engine
