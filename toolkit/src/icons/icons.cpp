#include "toolkit/src/icons/icons.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace toolkit::icons {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A ring (circle outline) of the given outer radius and width.
void ring(Path& p, float cx, float cy, float outer, float width) {
  p.addCircle(cx, cy, outer);
  p.addCircle(cx, cy, outer - width, false);
}

// The outline of a rounded rectangle, `width` thick, inside `r`.
void frame(Path& p, Rect r, float radius, float width) {
  p.addRoundRect(r, radius);
  p.addRoundRect(r.inflate(-width), std::max(0.f, radius - width), false);
}

// The closed region inside circle A and outside circle B (they must cross), clockwise.
void crescent(Path& p, Point a, float ra, Point b, float rb) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float d = std::hypot(dx, dy);
  const float base = std::atan2(dy, dx);
  // Angles of the two crossing points seen from each centre.
  const float ha = std::acos((ra * ra + d * d - rb * rb) / (2 * ra * d));
  const float hb = std::acos((rb * rb + d * d - ra * ra) / (2 * rb * d));
  // Around A the long way (away from B), then back around B's near side.
  p.arcTo(a.x, a.y, ra, base + ha, base + 2 * kPi - ha);
  const float bBase = base + kPi;  // direction from B towards A
  p.arcTo(b.x, b.y, rb, bBase + hb, bBase - hb);
  p.close();
}

const Path& build(Path (*make)()) {
  // Each icon's path is made once, on first use.
  return *new Path(make());
}

}  // namespace

IconData sun() {
  static const Path& path = build([] {
    Path p;
    ring(p, 12, 12, 5, 2);
    for (int i = 0; i < 8; ++i) {
      const float a = static_cast<float>(i) * kPi / 4;
      const float c = std::cos(a), s = std::sin(a);
      p.addStroke(12 + 7.5f * c, 12 + 7.5f * s, 12 + 10 * c, 12 + 10 * s, 2);
    }
    return p;
  });
  return {&path};
}

IconData moon() {
  static const Path& path = build([] {
    Path p;
    p.setFillRule(Path::FillRule::kEvenOdd);
    crescent(p, {12, 12}, 9, {17.5f, 7}, 7.5f);
    crescent(p, {12, 12}, 7, {17.5f, 7}, 9.5f);
    return p;
  });
  return {&path};
}

IconData autoBrightness() {
  static const Path& path = build([] {
    Path p;
    ring(p, 12, 12, 10, 2);
    // The letter A.
    p.addStroke(8.5f, 16.5f, 12, 7.5f, 2);
    p.addStroke(12, 7.5f, 15.5f, 16.5f, 2);
    p.addRect({9.5f, 13, 5, 2});
    return p;
  });
  return {&path};
}

IconData globe() {
  static const Path& path = build([] {
    Path p;
    ring(p, 12, 12, 10, 2);
    // The meridian: two lens edges, each between two circles through both poles.
    crescent(p, {1.5f, 12}, 14.5f, {-12, 12}, 26);
    crescent(p, {22.5f, 12}, 14.5f, {36, 12}, 26);
    p.addRect({2, 11, 20, 2});
    p.addRect({4, 6.5f, 16, 2});
    p.addRect({4, 15.5f, 16, 2});
    return p;
  });
  return {&path};
}

IconData more() {
  static const Path& path = build([] {
    Path p;
    p.addCircle(12, 5, 2);
    p.addCircle(12, 12, 2);
    p.addCircle(12, 19, 2);
    return p;
  });
  return {&path};
}

IconData envelope() {
  static const Path& path = build([] {
    Path p;
    frame(p, {2, 4, 20, 16}, 2, 2);
    p.addStroke(4.5f, 7.5f, 12, 12.5f, 2);
    p.addStroke(12, 12.5f, 19.5f, 7.5f, 2);
    return p;
  });
  return {&path};
}

IconData copy() {
  static const Path& path = build([] {
    Path p;
    frame(p, {8, 6, 12, 16}, 2, 2);
    // The sheet behind: an L along the left and top.
    p.addRoundRect({4, 2, 2, 15}, 1);
    p.addRoundRect({4, 2, 12, 2}, 1);
    return p;
  });
  return {&path};
}

IconData clearAll() {
  static const Path& path = build([] {
    Path p;
    p.addRect({7, 6, 14, 2});
    p.addRect({5, 11, 14, 2});
    p.addRect({3, 16, 14, 2});
    return p;
  });
  return {&path};
}

IconData check() {
  static const Path& path = build([] {
    Path p;
    p.addStroke(5, 12.5f, 9.5f, 17, 2);
    p.addStroke(9.5f, 17, 19, 7.5f, 2);
    return p;
  });
  return {&path};
}

IconData arrowBack() {
  static const Path& path = build([] {
    Path p;
    p.addStroke(5, 12, 20, 12, 2);
    p.addStroke(5, 12, 11.5f, 5.5f, 2);
    p.addStroke(5, 12, 11.5f, 18.5f, 2);
    return p;
  });
  return {&path};
}

}  // namespace toolkit::icons
