#pragma once

#include "toolkit/src/color/color.h"
#include "toolkit/src/color/color_scheme.h"
#include "toolkit/src/color/dynamic_scheme.h"

namespace toolkit {

// The default variant: calm accents of the seed's hue, a third accent 60 degrees on, and
// near-grey surfaces tinted with the seed's hue. Only the seed's hue matters, not its chroma or
// tone.
SchemePalettes tonalSpotPalettes(Color seed);

// Every role of the tonal-spot scheme of a seed at standard contrast.
ColorScheme tonalSpotScheme(Color seed, Brightness brightness);

}  // namespace toolkit
