/*
 * Converts between 8-bit sRGB channels, linear RGB, XYZ and L*. Linear values, Y and L* all run
 * from 0 to 100, while the curve formulas work on 0..1, hence the divisions and multiplications by
 * 100.
 */
#include "toolkit/src/color/srgb.h"

#include <algorithm>
#include <cmath>

#include "toolkit/src/color/color_math.h"

namespace toolkit {

namespace {

// CIE L* in terms of the cube root of relative luminance, with the linear segment near black.
constexpr double kLabEpsilon = 216.0 / 24389.0;
// Makes the two pieces of the curve meet: at epsilon, kappa * t is 8, and (8 + 16) / 116 equals
// 6/29, the cube root of epsilon.
constexpr double kLabKappa = 24389.0 / 27.0;

double labF(double t) {
  if (t > kLabEpsilon) return std::pow(t, 1.0 / 3.0);
  return (kLabKappa * t + 16) / 116;
}

double labInverseF(double ft) {
  const double ft3 = ft * ft * ft;
  // Tests the cube, as the threshold is a luminance; the switch falls at L* 8.
  if (ft3 > kLabEpsilon) return ft3;
  return (116 * ft - 16) / kLabKappa;
}

}  // namespace

double linearized(double channel) {
  const double normalized = channel / 255.0;
  if (normalized <= 0.040449936) return normalized / 12.92 * 100.0;
  return std::pow((normalized + 0.055) / 1.055, 2.4) * 100.0;
}

int delinearized(double linear) {
  const double normalized = linear / 100.0;
  double encoded;
  if (normalized <= 0.0031308) {
    encoded = normalized * 12.92;
  } else {
    encoded = 1.055 * std::pow(normalized, 1.0 / 2.4) - 0.055;
  }
  // Clamping comes last, so linear values slightly outside 0..100 still give a valid channel.
  return static_cast<int>(std::clamp(roundHalfUp(encoded * 255.0), 0.0, 255.0));
}

Xyz xyzFromColor(Color color) {
  const double r = linearized(color.red());
  const double g = linearized(color.green());
  const double b = linearized(color.blue());
  return {
      r * 0.41233895 + g * 0.35762064 + b * 0.18051042,
      r * 0.2126 + g * 0.7152 + b * 0.0722,
      r * 0.01932141 + g * 0.11916382 + b * 0.95034478,
  };
}

Color colorFromLinearRgb(double red, double green, double blue) {
  return Color::fromRgb(delinearized(red), delinearized(green), delinearized(blue));
}

double lstarFromY(double y) { return labF(y / 100.0) * 116.0 - 16.0; }

double yFromLstar(double lstar) { return 100.0 * labInverseF((lstar + 16.0) / 116.0); }

double lstarFromColor(Color color) { return lstarFromY(xyzFromColor(color).y); }

// The Y weights add up to 1, so a grey's linear channel value equals its Y.
Color colorFromLstar(double lstar) {
  const int channel = delinearized(yFromLstar(lstar));
  return Color::fromRgb(channel, channel, channel);
}

}  // namespace toolkit
