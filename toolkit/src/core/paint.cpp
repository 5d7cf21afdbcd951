/*
 * Mixes two colours channel by channel, either by a fraction or by alpha, rounding to the nearest
 * integer.
 */
#include "toolkit/src/core/paint.h"

#include <algorithm>
#include <cmath>

namespace toolkit {

Color lerpColor(Color a, Color b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  auto mix = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
  return Color::fromArgb(mix(a.alpha(), b.alpha()), mix(a.red(), b.red()),
                         mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

Color alphaBlend(Color over, Color base) {
  const double fa = over.alpha() / 255.0;
  const double ba = base.alpha() / 255.0;
  const double outA = fa + ba * (1 - fa);
  // With both inputs fully transparent, the division below would be by zero.
  if (outA <= 0) return Color();
  auto ch = [&](int f, int b) {
    // Each colour counts by its share of the final alpha: black at alpha 128 over opaque white
    // gives 255 * 127 / 255 = 127.
    return static_cast<int>(std::lround((f * fa + b * ba * (1 - fa)) / outA));
  };
  return Color::fromArgb(static_cast<int>(std::lround(outA * 255)), ch(over.red(), base.red()),
                         ch(over.green(), base.green()), ch(over.blue(), base.blue()));
}

}  // namespace toolkit
