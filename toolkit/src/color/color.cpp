/*
 * Clamps opacity before scaling to a byte, since fromArgb would otherwise wrap it modulo 256.
 */
#include "toolkit/src/color/color.h"

#include <algorithm>
#include <cmath>

namespace toolkit {

Color Color::withOpacity(double opacity) const {
  const int alpha = static_cast<int>(std::lround(std::clamp(opacity, 0.0, 1.0) * 255.0));
  return fromArgb(alpha, red(), green(), blue());
}

}  // namespace toolkit
