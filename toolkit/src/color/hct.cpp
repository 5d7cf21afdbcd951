/*
 * Measures hue, chroma and tone from the finished 8-bit colour, so after from() the getters
 * describe the solved colour rather than the request.
 */
#include "toolkit/src/color/hct.h"

#include "toolkit/src/color/cam16.h"
#include "toolkit/src/color/hct_solver.h"
#include "toolkit/src/color/srgb.h"

namespace toolkit {

Hct::Hct(Color color) : _color(color) {
  const Cam16 cam = Cam16::fromColor(color);
  _hue = cam.hue;
  _chroma = cam.chroma;
  _tone = lstarFromColor(color);
}

Hct Hct::fromColor(Color color) { return Hct(color); }

Hct Hct::from(double hue, double chroma, double tone) { return Hct(solveHct(hue, chroma, tone)); }

}  // namespace toolkit
