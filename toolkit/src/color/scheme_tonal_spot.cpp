/*
 * Keeps only the seed's hue, pairs it with fixed chromas to form the palettes, and lets
 * DynamicScheme pick the tones for the wanted brightness.
 */
#include "toolkit/src/color/scheme_tonal_spot.h"

#include "toolkit/src/color/color_math.h"
#include "toolkit/src/color/hct.h"

namespace toolkit {

SchemePalettes tonalSpotPalettes(Color seed) {
  const double hue = Hct::fromColor(seed).hue();
  // The tertiary hue can pass 360: 330 + 60 = 390 wraps to 30.
  return {
      .primary = TonalPalette(hue, 36.0),
      .secondary = TonalPalette(hue, 16.0),
      .tertiary = TonalPalette(sanitizeDegrees(hue + 60.0), 24.0),
      .neutral = TonalPalette(hue, 6.0),
      .neutralVariant = TonalPalette(hue, 8.0),
      // Errors are red whatever the seed.
      .error = TonalPalette(25.0, 84.0),
  };
}

ColorScheme tonalSpotScheme(Color seed, Brightness brightness) {
  return DynamicScheme(tonalSpotPalettes(seed), brightness).colorScheme();
}

}  // namespace toolkit
