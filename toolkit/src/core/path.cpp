/*
 * Builds outlines as a list of verbs beside a flat list of x, y pairs. Round shapes are made with
 * `arcTo`, which writes cubic curves and joins them to the contour in progress. `_open` tells it
 * whether there is one: `moveTo` sets it and `close` clears it. Shapes that begin with an arc
 * clear it first, so that no line runs in from an earlier contour.
 */
#include "toolkit/src/core/path.h"

#include <cmath>
#include <numbers>

#include "engine/src/runtime/app_api.h"

namespace toolkit {

Path& Path::moveTo(float x, float y) {
  _verbs.push_back(ENGINE_PATH_MOVE);
  _coords.insert(_coords.end(), {x, y});
  _open = true;
  return *this;
}

Path& Path::lineTo(float x, float y) {
  _verbs.push_back(ENGINE_PATH_LINE);
  _coords.insert(_coords.end(), {x, y});
  return *this;
}

Path& Path::quadTo(float cx, float cy, float x, float y) {
  _verbs.push_back(ENGINE_PATH_QUAD);
  _coords.insert(_coords.end(), {cx, cy, x, y});
  return *this;
}

Path& Path::cubicTo(float c1x, float c1y, float c2x, float c2y, float x, float y) {
  _verbs.push_back(ENGINE_PATH_CUBIC);
  _coords.insert(_coords.end(), {c1x, c1y, c2x, c2y, x, y});
  return *this;
}

Path& Path::close() {
  _verbs.push_back(ENGINE_PATH_CLOSE);
  _open = false;
  return *this;
}

Path& Path::addRect(Rect r, bool clockwise) {
  moveTo(r.x, r.y);
  if (clockwise) {
    lineTo(r.right(), r.y).lineTo(r.right(), r.bottom()).lineTo(r.x, r.bottom());
  } else {
    lineTo(r.x, r.bottom()).lineTo(r.right(), r.bottom()).lineTo(r.right(), r.y);
  }
  return close();
}

Path& Path::arcTo(float cx, float cy, float radius, float from, float to) {
  // Cubic segments of at most a quarter turn: the error stays below 0.03 % of the radius.
  const float sweep = to - from;
  // Counts quarter turns whatever the direction: a sweep of pi or -pi gives 2. At least one
  // segment is kept, so an empty arc does not divide by zero.
  const int segments =
      std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (std::numbers::pi_v<float> / 2))));
  const float step = sweep / static_cast<float>(segments);
  // Distance of the control points along the tangent, as a share of the radius: about 0.5523 for a
  // quarter turn. It is negative for a reversed arc, which flips the tangents to match.
  const float k = 4.f / 3.f * std::tan(step / 4);
  float a = from;
  const float sx = cx + radius * std::cos(a);
  const float sy = cy + radius * std::sin(a);
  if (_open) {
    lineTo(sx, sy);
  } else {
    moveTo(sx, sy);
  }
  for (int i = 0; i < segments; ++i) {
    const float b = a + step;
    const float ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
    cubicTo(cx + radius * (ca - k * sa), cy + radius * (sa + k * ca), cx + radius * (cb + k * sb),
            cy + radius * (sb - k * cb), cx + radius * cb, cy + radius * sb);
    a = b;
  }
  return *this;
}

Path& Path::addCircle(float cx, float cy, float radius, bool clockwise) {
  const float turn = 2 * std::numbers::pi_v<float>;
  _open = false;
  arcTo(cx, cy, radius, 0, clockwise ? turn : -turn);
  return close();
}

Path& Path::addRoundRect(Rect r, float radius, bool clockwise) {
  // Capped at half the shorter side so that corners cannot overlap: 100 by 20 with radius 30 gets
  // 10.
  radius = std::min({radius, r.width / 2, r.height / 2});
  if (radius <= 0) return addRect(r, clockwise);
  const float pi = std::numbers::pi_v<float>;
  const float l = r.x + radius, t = r.y + radius, rt = r.right() - radius, b = r.bottom() - radius;
  _open = false;
  if (clockwise) {
    // Only the first arc starts a contour; the later ones are joined on by lines, which draw the
    // straight sides. `close` adds the last side.
    arcTo(l, t, radius, pi, 1.5f * pi);
    arcTo(rt, t, radius, 1.5f * pi, 2 * pi);
    arcTo(rt, b, radius, 0, 0.5f * pi);
    arcTo(l, b, radius, 0.5f * pi, pi);
  } else {
    arcTo(l, t, radius, 1.5f * pi, pi);
    arcTo(l, b, radius, pi, 0.5f * pi);
    arcTo(rt, b, radius, 0.5f * pi, 0);
    arcTo(rt, t, radius, 2 * pi, 1.5f * pi);
  }
  return close();
}

Path& Path::addStroke(float x0, float y0, float x1, float y1, float width) {
  const float dx = x1 - x0, dy = y1 - y0;
  const float angle = std::atan2(dy, dx);
  const float half = width / 2;
  const float pi = std::numbers::pi_v<float>;
  _open = false;
  // Half a turn around the end point, then half around the start; the joining line and `close`
  // form the long sides. When both points are equal, `atan2` gives 0 and the result is a circle.
  arcTo(x1, y1, half, angle - pi / 2, angle + pi / 2);
  arcTo(x0, y0, half, angle + pi / 2, angle + 1.5f * pi);
  return close();
}

Path Path::transformed(float scale, Point offset) const {
  Path out = *this;
  // Verbs store whole x, y pairs or nothing, so stepping by two needs no look at them.
  for (std::size_t i = 0; i + 1 < out._coords.size(); i += 2) {
    out._coords[i] = out._coords[i] * scale + offset.x;
    out._coords[i + 1] = out._coords[i + 1] * scale + offset.y;
  }
  return out;
}

}  // namespace toolkit
