/*
 * Brings tones or colours to luminance Y and compares them in one shared ratio, so argument order
 * does not matter.
 */
#include "toolkit/src/color/contrast.h"

#include <algorithm>

#include "toolkit/src/color/srgb.h"

namespace toolkit {

namespace {

double ratioOfYs(double y1, double y2) {
  const double lighter = std::max(y1, y2);
  const double darker = std::min(y1, y2);
  return (lighter + 5.0) / (darker + 5.0);
}

}  // namespace

double contrastRatioOfTones(double toneA, double toneB) {
  // Tones outside 0..100 count as the nearer end: 120 acts as 100.
  return ratioOfYs(yFromLstar(std::clamp(toneA, 0.0, 100.0)),
                   yFromLstar(std::clamp(toneB, 0.0, 100.0)));
}

double contrastRatio(Color a, Color b) { return ratioOfYs(xyzFromColor(a).y, xyzFromColor(b).y); }

}  // namespace toolkit
