#pragma once

#include "toolkit/src/color/color.h"

namespace toolkit {

// A colour by hue, chroma and tone: hue and chroma of CAM16 under the standard viewing
// conditions, tone as CIE L*. Tone alone decides contrast, so a palette is a hue and a chroma
// swept over tones. Always an sRGB colour: the chroma is the one the colour really has, which may
// be less than was asked for.
class Hct {
 public:
  static Hct fromColor(Color color);
  // The sRGB colour of the given tone and hue closest to the given chroma (see solveHct).
  static Hct from(double hue, double chroma, double tone);

  double hue() const { return _hue; }
  double chroma() const { return _chroma; }
  double tone() const { return _tone; }
  Color color() const { return _color; }

 private:
  explicit Hct(Color color);

  double _hue = 0;
  double _chroma = 0;
  double _tone = 0;
  Color _color;
};

}  // namespace toolkit
