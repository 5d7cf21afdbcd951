#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/src/core/geometry.h"

namespace toolkit {

// A filled outline: verbs with their points, in the engine's encoding, so that handing it to the
// canvas copies nothing.
class Path {
 public:
  enum class FillRule : std::uint8_t { kNonZero, kEvenOdd };

  Path& moveTo(float x, float y);
  Path& lineTo(float x, float y);
  Path& quadTo(float cx, float cy, float x, float y);
  Path& cubicTo(float c1x, float c1y, float c2x, float c2y, float x, float y);
  Path& close();

  // Closed shapes. `clockwise` false winds the other way, which cuts a hole under the non-zero
  // rule when nested in a clockwise shape.
  Path& addRect(Rect r, bool clockwise = true);
  Path& addRoundRect(Rect r, float radius, bool clockwise = true);
  Path& addCircle(float cx, float cy, float radius, bool clockwise = true);
  // A circular arc from angle `from` to `to` (radians, clockwise on screen from the x axis),
  // joined to the current point by a line, or starting the contour when there is none.
  Path& arcTo(float cx, float cy, float radius, float from, float to);
  // A straight stroke of the given width with round ends, as a closed shape.
  Path& addStroke(float x0, float y0, float x1, float y1, float width);

  Path& setFillRule(FillRule rule) {
    _fillRule = rule;
    return *this;
  }

  // Every point mapped by p * scale + offset.
  Path transformed(float scale, Point offset) const;

  const std::vector<std::uint8_t>& verbs() const { return _verbs; }
  const std::vector<float>& coordinates() const { return _coords; }
  FillRule fillRule() const { return _fillRule; }
  bool empty() const { return _verbs.empty(); }

 private:
  bool _open = false;
  std::vector<std::uint8_t> _verbs{};
  std::vector<float> _coords{};
  FillRule _fillRule = FillRule::kNonZero;
};

}  // namespace toolkit
