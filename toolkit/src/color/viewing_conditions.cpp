/*
 * Turns a description of the viewing surround into the numbers CAM16 needs. The white point goes
 * to cone space and is adapted; the luminance and background factors follow, and these feed the
 * white's own response, aw, so the steps must keep their order. The standard conditions are
 * computed once, on first use, and then shared.
 */
#include "toolkit/src/color/viewing_conditions.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace toolkit {

namespace {

double lerp(double from, double to, double amount) { return (1.0 - amount) * from + amount * to; }

}  // namespace

ViewingConditions ViewingConditions::make(Xyz whitePoint, double adaptingLuminance,
                                          double backgroundLstar, double surround,
                                          bool discountingIlluminant) {
  // The white point in the CAM16 cone space.
  const double rW = whitePoint.x * 0.401288 + whitePoint.y * 0.650173 + whitePoint.z * -0.051461;
  const double gW = whitePoint.x * -0.250268 + whitePoint.y * 1.204414 + whitePoint.z * 0.045854;
  const double bW = whitePoint.x * -0.002079 + whitePoint.y * 0.048952 + whitePoint.z * 0.953127;

  // Surround 2 gives f = 1.0 and c = 0.69; surround 0 gives f = 0.8 and c = 0.525.
  const double f = 0.8 + surround / 10.0;
  const double c =
      f >= 0.9 ? lerp(0.59, 0.69, (f - 0.9) * 10.0) : lerp(0.525, 0.59, (f - 0.8) * 10.0);
  double d = discountingIlluminant
                 ? 1.0
                 : f * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0));
  d = std::clamp(d, 0.0, 1.0);
  // With d = 1 the white point's cones scale to exactly 100; with d = 0 the factors are 1 and
  // leave colours unadapted.
  const std::array<double, 3> rgbD = {
      d * (100.0 / rW) + 1.0 - d,
      d * (100.0 / gW) + 1.0 - d,
      d * (100.0 / bW) + 1.0 - d,
  };

  const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
  const double k4 = k * k * k * k;
  const double k4F = 1.0 - k4;
  const double fl = k4 * adaptingLuminance + 0.1 * k4F * k4F * std::cbrt(5.0 * adaptingLuminance);
  // The background must be lighter than black: n = 0 would make nbb, and aw with it, infinite.
  const double n = yFromLstar(backgroundLstar) / whitePoint.y;
  const double z = 1.48 + std::sqrt(n);
  const double nbb = 0.725 / std::pow(n, 0.2);

  const double adapted[3] = {
      std::pow(fl * rgbD[0] * rW / 100.0, 0.42),
      std::pow(fl * rgbD[1] * gW / 100.0, 0.42),
      std::pow(fl * rgbD[2] * bW / 100.0, 0.42),
  };
  const double rA = 400.0 * adapted[0] / (adapted[0] + 27.13);
  const double gA = 400.0 * adapted[1] / (adapted[1] + 27.13);
  const double bA = 400.0 * adapted[2] / (adapted[2] + 27.13);
  const double aw = (2.0 * rA + gA + 0.05 * bA) * nbb;

  ViewingConditions vc;
  vc.n = n;
  vc.aw = aw;
  vc.nbb = nbb;
  vc.ncb = nbb;
  vc.c = c;
  vc.nc = f;
  vc.rgbD = rgbD;
  vc.fl = fl;
  vc.fLRoot = std::pow(fl, 0.25);
  vc.z = z;
  return vc;
}

const ViewingConditions& ViewingConditions::standard() {
  static const ViewingConditions conditions =
      make(kWhitePointD65, (200.0 / std::numbers::pi) * yFromLstar(50.0) / 100.0, 50.0, 2.0, false);
  return conditions;
}

}  // namespace toolkit
