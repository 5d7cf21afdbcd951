#pragma once

#include <cstdint>
#include <vector>

#include "engine/src/render/geometry.h"
#include "engine/src/render/rounded_rect.h"

namespace engine {

enum class FillRule : uint8_t { kNonZero, kEvenOdd };

// A shape made of contours of lines, quadratic and cubic curves. Every contour is closed when
// filled, whether or not close() was called.
class Path {
 public:
  enum class Verb : uint8_t { kMove, kLine, kQuad, kCubic, kClose };

  void moveTo(Point p);
  void lineTo(Point p);
  void quadTo(Point control, Point p);
  void cubicTo(Point control1, Point control2, Point p);
  // An elliptical arc around `center` from `startAngle` through `sweepAngle` (radians, clockwise
  // on screen since y grows downward), joined to the current point by a line.
  void arcTo(Point center, float radiusX, float radiusY, float startAngle, float sweepAngle);
  void close();

  void addRect(const Rect& r);
  void addRoundedRect(const RoundedRect& rr);  // radii are normalised first
  void addOval(const Rect& bounds);

  void setFillRule(FillRule rule) { _fillRule = rule; }
  FillRule fillRule() const { return _fillRule; }

  bool isEmpty() const { return _verbs.empty(); }
  // The bounds of all points, control points included.
  Rect bounds() const;
  Path transformed(const Transform& t) const;

  const std::vector<Verb>& verbs() const { return _verbs; }
  const std::vector<Point>& points() const { return _points; }

  friend bool operator==(const Path&, const Path&) = default;

 private:
  void _ensureStarted();

  std::vector<Verb> _verbs;
  std::vector<Point> _points;
  FillRule _fillRule = FillRule::kNonZero;
  bool _open = false;  // a contour was started and not closed
};

}  // namespace engine
