#pragma once

#include "toolkit/src/color/color.h"
#include "toolkit/src/color/viewing_conditions.h"

namespace toolkit {

// How a colour appears under given viewing conditions, by the CAM16 colour appearance model.
struct Cam16 {
  static Cam16 fromColor(Color color,
                         const ViewingConditions& conditions = ViewingConditions::standard());

  // Hue angle in degrees, [0, 360).
  double hue = 0;
  double chroma = 0;
  // Lightness J, brightness Q, colourfulness M and saturation s.
  double j = 0;
  double q = 0;
  double m = 0;
  double s = 0;
};

}  // namespace toolkit
