/*
 * Fits corner radii to their rectangle and derives the inner edge of a border from the outer one.
 */
#include "engine/src/render/rounded_rect.h"

#include <algorithm>

namespace engine {

RoundedRect RoundedRect::normalized() const {
  RoundedRect out = *this;
  if (out.rect.isEmpty()) {
    out.radii = {};
    return out;
  }
  CornerRadii& r = out.radii;
  for (float* v : {&r.topLeft, &r.topRight, &r.bottomRight, &r.bottomLeft}) {
    if (!(*v > 0)) *v = 0;  // also NaN
  }
  float w = out.rect.width();
  float h = out.rect.height();
  float k = 1;
  // The tightest side sets one factor for all four radii, which keeps their proportions: radii 80
  // and 40 on a side of 100 give k = 100 / 120.
  auto fit = [&k](float side, float sum) {
    if (sum > side) k = std::min(k, side / sum);
  };
  fit(w, r.topLeft + r.topRight);
  fit(w, r.bottomLeft + r.bottomRight);
  fit(h, r.topLeft + r.bottomLeft);
  fit(h, r.topRight + r.bottomRight);
  if (k < 1) {
    r.topLeft *= k;
    r.topRight *= k;
    r.bottomRight *= k;
    r.bottomLeft *= k;
  }
  return out;
}

RoundedRect RoundedRect::inset(float d) const {
  // A radius smaller than d turns square: 3 inset by 5 gives 0.
  RoundedRect out{rect.inset(d),
                  {std::max(0.f, radii.topLeft - d), std::max(0.f, radii.topRight - d),
                   std::max(0.f, radii.bottomRight - d), std::max(0.f, radii.bottomLeft - d)}};
  return out;
}

}  // namespace engine
