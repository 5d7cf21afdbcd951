#include "toolkit/src/color/cam16.h"

#include <cmath>
#include <numbers>

#include "toolkit/src/color/color_math.h"
#include "toolkit/src/color/srgb.h"

namespace toolkit {

namespace {

// The post-adaptation nonlinear compression of one cone response.
double compressed(double discounted, double fl) {
  const double af = std::pow(fl * std::abs(discounted) / 100.0, 0.42);
  return signum(discounted) * 400.0 * af / (af + 27.13);
}

}  // namespace

Cam16 Cam16::fromColor(Color color, const ViewingConditions& vc) {
  const Xyz xyz = xyzFromColor(color);

  // Cone responses (the CAM16 matrix), then the chromatic adaptation to the white point.
  const double rC = 0.401288 * xyz.x + 0.650173 * xyz.y - 0.051461 * xyz.z;
  const double gC = -0.250268 * xyz.x + 1.204414 * xyz.y + 0.045854 * xyz.z;
  const double bC = -0.002079 * xyz.x + 0.048952 * xyz.y + 0.953127 * xyz.z;
  const double rA = compressed(vc.rgbD[0] * rC, vc.fl);
  const double gA = compressed(vc.rgbD[1] * gC, vc.fl);
  const double bA = compressed(vc.rgbD[2] * bC, vc.fl);

  // Opponent dimensions: redness-greenness a, yellowness-blueness b.
  const double a = (11.0 * rA + -12.0 * gA + bA) / 11.0;
  const double b = (rA + gA - 2.0 * bA) / 9.0;
  const double u = (20.0 * rA + 20.0 * gA + 21.0 * bA) / 20.0;
  const double p2 = (40.0 * rA + 20.0 * gA + bA) / 20.0;

  const double atanDegrees = std::atan2(b, a) * 180.0 / std::numbers::pi;
  const double hue = atanDegrees < 0        ? atanDegrees + 360.0
                     : atanDegrees >= 360.0 ? atanDegrees - 360.0
                                            : atanDegrees;

  const double ac = p2 * vc.nbb;
  const double j = 100.0 * std::pow(ac / vc.aw, vc.c * vc.z);
  const double q = 4.0 / vc.c * std::sqrt(j / 100.0) * (vc.aw + 4.0) * vc.fLRoot;

  // The eccentricity factor peaks away from 20 degrees, so hues below it are taken past 360.
  const double huePrime = hue < 20.14 ? hue + 360.0 : hue;
  const double eHue = 0.25 * (std::cos(huePrime * std::numbers::pi / 180.0 + 2.0) + 3.8);
  const double p1 = 50000.0 / 13.0 * eHue * vc.nc * vc.ncb;
  const double t = p1 * std::sqrt(a * a + b * b) / (u + 0.305);
  const double alpha = std::pow(t, 0.9) * std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
  const double chroma = alpha * std::sqrt(j / 100.0);

  Cam16 cam;
  cam.hue = hue;
  cam.chroma = chroma;
  cam.j = j;
  cam.q = q;
  cam.m = chroma * vc.fLRoot;
  cam.s = 50.0 * std::sqrt((alpha * vc.c) / (vc.aw + 4.0));
  return cam;
}

}  // namespace toolkit
