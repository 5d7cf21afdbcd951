#pragma once

#include "toolkit/src/color/color.h"

namespace toolkit {

// One hue at one chroma, at every tone. The chroma is a wish: at tones where sRGB cannot hold it
// the colour takes the most the gamut allows.
class TonalPalette {
 public:
  TonalPalette(double hue, double chroma) : _hue(hue), _chroma(chroma) {}
  double hue() const { return _hue; }
  double chroma() const { return _chroma; }

  // The colour at a tone (L*, 0-100; fractions allowed).
  Color tone(double tone) const;

 private:
  double _hue;
  double _chroma;
};

}  // namespace toolkit
