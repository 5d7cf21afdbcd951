#pragma once

#include <cmath>

// Small numeric rules that the colour code shares. The reference values of the dynamic-colour
// rules were produced with these exact conventions, so they are kept here in one place.
namespace toolkit {

// Rounds to the nearest integer, halves towards positive infinity (2.5 -> 3, -2.5 -> -2). Written
// on the fraction, which is exact, so 0.49999999999999994 still rounds to 0.
inline double roundHalfUp(double x) {
  const double whole = std::floor(x);
  return x - whole >= 0.5 ? whole + 1.0 : whole;
}

// An angle in degrees brought into [0, 360).
inline double sanitizeDegrees(double degrees) {
  degrees = std::fmod(degrees, 360.0);
  if (degrees < 0) degrees += 360.0;
  return degrees;
}

inline double signum(double x) { return x < 0 ? -1.0 : x == 0 ? 0.0 : 1.0; }

}  // namespace toolkit
