#pragma once

#include <array>

#include "toolkit/src/color/srgb.h"

namespace toolkit {

// The surround of a colour appearance, precomputed for CAM16: what the eye has adapted to and
// the factors that follow from it.
struct ViewingConditions {
  // Derives the factors from the white point, the adapting luminance in cd/m^2, the L* of the
  // background, the surround (0 dark, 1 dim, 2 average) and whether the eye fully discounts the
  // illuminant.
  static ViewingConditions make(Xyz whitePoint, double adaptingLuminance, double backgroundLstar,
                                double surround, bool discountingIlluminant);

  // A D65 screen in an average surround on a mid-grey (L* 50) background at 200/pi cd/m^2 of
  // white (about 64 lux): the conditions under which HCT is defined.
  static const ViewingConditions& standard();

  double n = 0;
  double aw = 0;
  double nbb = 0;
  double ncb = 0;
  double c = 0;
  double nc = 0;
  std::array<double, 3> rgbD{};
  double fl = 0;
  double fLRoot = 0;
  double z = 0;
};

}  // namespace toolkit
