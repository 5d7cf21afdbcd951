#pragma once

#include "toolkit/src/color/color.h"

namespace toolkit {

// The sRGB colour of the given hue (degrees) and tone (L*) whose chroma is closest to the one
// asked for. When the gamut holds that chroma, the result has it (to rounding); otherwise the
// result is the most colourful sRGB colour of that hue and tone. Tones at or beyond 0 and 100,
// and chroma 0, give greys.
Color solveHct(double hue, double chroma, double tone);

}  // namespace toolkit
