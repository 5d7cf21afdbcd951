/*
 * Builds paths as a list of verbs with a parallel list of points, where a move or line takes one
 * point, a quad two, a cubic three and a close none. The shape helpers go through the same basic
 * calls, and arcs, ovals and round corners become cubics. Rectangles, rounded rectangles and ovals
 * all run clockwise on screen, with y growing downward.
 */
#include "engine/src/render/path.h"

#include <cmath>

#include "engine/src/render/trig.h"

namespace engine {

namespace {
// Control-point distance of a cubic quarter circle of radius 1.
constexpr float kKappa = 0.5522847498f;
constexpr double kPi = 3.14159265358979323846;
}  // namespace

void Path::moveTo(Point p) {
  _verbs.push_back(Verb::kMove);
  _points.push_back(p);
  _open = true;
}

void Path::_ensureStarted() {
  // A segment added with no open contour starts one at the last stored point, or at the origin in
  // an empty path.
  if (!_open) moveTo(_points.empty() ? Point{} : _points.back());
}

void Path::lineTo(Point p) {
  _ensureStarted();
  _verbs.push_back(Verb::kLine);
  _points.push_back(p);
}

void Path::quadTo(Point control, Point p) {
  _ensureStarted();
  _verbs.push_back(Verb::kQuad);
  _points.push_back(control);
  _points.push_back(p);
}

void Path::cubicTo(Point control1, Point control2, Point p) {
  _ensureStarted();
  _verbs.push_back(Verb::kCubic);
  _points.push_back(control1);
  _points.push_back(control2);
  _points.push_back(p);
}

void Path::close() {
  if (!_open) return;
  _verbs.push_back(Verb::kClose);
  _open = false;
}

void Path::arcTo(Point center, float radiusX, float radiusY, float startAngle, float sweepAngle) {
  if (!std::isfinite(startAngle) || !std::isfinite(sweepAngle)) return;
  // Segments of at most a quarter turn, each one cubic.
  double sweep = std::fmax(-2 * kPi, std::fmin(2 * kPi, double{sweepAngle}));
  // A sweep of 2 radians gives ceil(1.27) = 2 segments of 1 radian each. The minimum of 1 keeps a
  // zero sweep from dividing by zero.
  int segments = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (kPi / 2) - 1e-9)));
  double step = sweep / segments;
  double sq, cq;
  sinCos(step / 4, &sq, &cq);
  // This is 4/3 * tan(step / 4); for a quarter turn it gives about 0.5523, the same as kKappa. A
  // negative sweep makes it negative, which turns the control points the right way.
  double k = 4.0 / 3.0 * sq / cq;
  double s0, c0;
  sinCos(startAngle, &s0, &c0);
  auto at = [&](double c, double s) {
    return Point{static_cast<float>(center.x + radiusX * c),
                 static_cast<float>(center.y + radiusY * s)};
  };
  if (_open) {
    lineTo(at(c0, s0));
  } else {
    moveTo(at(c0, s0));
  }
  double angle = startAngle;
  for (int i = 0; i < segments; ++i) {
    double s1, c1;
    sinCos(angle + step, &s1, &c1);
    // The control points lie on the tangents at both ends, forward from the start and back from
    // the end, so neighbouring segments join smoothly.
    Point p1 = at(c0 - k * s0, s0 + k * c0);
    Point p2 = at(c1 + k * s1, s1 - k * c1);
    cubicTo(p1, p2, at(c1, s1));
    angle += step;
    s0 = s1;
    c0 = c1;
  }
}

void Path::addRect(const Rect& r) {
  moveTo({r.left, r.top});
  lineTo({r.right, r.top});
  lineTo({r.right, r.bottom});
  lineTo({r.left, r.bottom});
  close();
}

void Path::addRoundedRect(const RoundedRect& input) {
  RoundedRect rr = input.normalized();
  const Rect& r = rr.rect;
  const CornerRadii& c = rr.radii;
  if (c.isZero()) {
    addRect(r);
    return;
  }
  // Measured from the corner instead of from the arc's end: with radius 10 the control points lie
  // about 4.48 from the corner.
  float k = 1 - kKappa;
  moveTo({r.left + c.topLeft, r.top});
  lineTo({r.right - c.topRight, r.top});
  if (c.topRight > 0) {
    cubicTo({r.right - c.topRight * k, r.top}, {r.right, r.top + c.topRight * k},
            {r.right, r.top + c.topRight});
  }
  lineTo({r.right, r.bottom - c.bottomRight});
  if (c.bottomRight > 0) {
    cubicTo({r.right, r.bottom - c.bottomRight * k}, {r.right - c.bottomRight * k, r.bottom},
            {r.right - c.bottomRight, r.bottom});
  }
  lineTo({r.left + c.bottomLeft, r.bottom});
  if (c.bottomLeft > 0) {
    cubicTo({r.left + c.bottomLeft * k, r.bottom}, {r.left, r.bottom - c.bottomLeft * k},
            {r.left, r.bottom - c.bottomLeft});
  }
  lineTo({r.left, r.top + c.topLeft});
  if (c.topLeft > 0) {
    cubicTo({r.left, r.top + c.topLeft * k}, {r.left + c.topLeft * k, r.top},
            {r.left + c.topLeft, r.top});
  }
  close();
}

void Path::addOval(const Rect& b) {
  if (b.isEmpty()) return;
  float cx = (b.left + b.right) / 2;
  float cy = (b.top + b.bottom) / 2;
  float rx = b.width() / 2 * kKappa;
  float ry = b.height() / 2 * kKappa;
  moveTo({b.right, cy});
  cubicTo({b.right, cy + ry}, {cx + rx, b.bottom}, {cx, b.bottom});
  cubicTo({cx - rx, b.bottom}, {b.left, cy + ry}, {b.left, cy});
  cubicTo({b.left, cy - ry}, {cx - rx, b.top}, {cx, b.top});
  cubicTo({cx + rx, b.top}, {b.right, cy - ry}, {b.right, cy});
  close();
}

// Control points count too. A curve stays within the hull of its points, so the box holds the
// whole path but can be larger than its outline.
Rect Path::bounds() const {
  if (_points.empty()) return {};
  Rect r{_points[0].x, _points[0].y, _points[0].x, _points[0].y};
  for (Point p : _points) {
    r.left = std::min(r.left, p.x);
    r.top = std::min(r.top, p.y);
    r.right = std::max(r.right, p.x);
    r.bottom = std::max(r.bottom, p.y);
  }
  return r;
}

Path Path::transformed(const Transform& t) const {
  Path out = *this;
  // Mapping the control points maps the curves exactly, since the transform is affine; the verbs
  // stay as they are.
  for (Point& p : out._points) p = t.map(p);
  return out;
}

}  // namespace engine
