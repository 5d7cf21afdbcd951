#pragma once

#include "toolkit/src/color/color.h"

namespace toolkit {

// Contrast as the ratio of relative luminances, each offset by 5 (on the 0-100 scale), as in the
// usual accessibility ratio: 1 for equal tones, 21 for black on white.
double contrastRatioOfTones(double toneA, double toneB);
double contrastRatio(Color a, Color b);

}  // namespace toolkit
