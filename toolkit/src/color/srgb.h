#pragma once

#include "toolkit/src/color/color.h"

// sRGB under D65: between 8-bit channels, linear light, CIE XYZ and CIE L*. Linear light and XYZ
// are on a 0-100 scale (Y = 100 is the white point).
namespace toolkit {

struct Xyz {
  double x = 0;
  double y = 0;
  double z = 0;
};

// The white point D65 in XYZ, Y = 100.
inline constexpr Xyz kWhitePointD65{95.047, 100.0, 108.883};

// Linear light of an 8-bit channel; fractional channels (a boundary between two steps) allowed.
double linearized(double channel);
// The 8-bit channel of a linear light, rounded and clamped to 0-255.
int delinearized(double linear);

Xyz xyzFromColor(Color color);
// Opaque; each channel rounded and clamped.
Color colorFromLinearRgb(double red, double green, double blue);

// Lightness L* (0-100) from relative luminance Y (0-100), and back.
double lstarFromY(double y);
double yFromLstar(double lstar);

double lstarFromColor(Color color);
// The opaque grey of the given L*.
Color colorFromLstar(double lstar);

}  // namespace toolkit
