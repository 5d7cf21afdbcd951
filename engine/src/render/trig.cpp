#include "engine/src/render/trig.h"

#include <cmath>

namespace engine {

namespace {

constexpr double kHalfPi = 1.57079632679489661923;

// Taylor series on [-pi/4, pi/4]; the terms below reach double precision there.
double sinSeries(double x) {
  double x2 = x * x;
  double term = x;
  double sum = x;
  for (int n = 1; n <= 9; ++n) {
    term *= -x2 / ((2 * n) * (2 * n + 1));
    sum += term;
  }
  return sum;
}

double cosSeries(double x) {
  double x2 = x * x;
  double term = 1;
  double sum = 1;
  for (int n = 1; n <= 9; ++n) {
    term *= -x2 / ((2 * n - 1) * (2 * n));
    sum += term;
  }
  return sum;
}

}  // namespace

void sinCos(double radians, double* sine, double* cosine) {
  // floor and the arithmetic operators are exact or correctly rounded everywhere.
  double quadrant = std::floor(radians / kHalfPi + 0.5);
  double r = radians - quadrant * kHalfPi;
  double s = sinSeries(r);
  double c = cosSeries(r);
  long long q = static_cast<long long>(quadrant) & 3;
  switch (q) {
    case 0:
      *sine = s;
      *cosine = c;
      break;
    case 1:
      *sine = c;
      *cosine = -s;
      break;
    case 2:
      *sine = -s;
      *cosine = -c;
      break;
    default:
      *sine = -c;
      *cosine = s;
      break;
  }
}

}  // namespace engine
