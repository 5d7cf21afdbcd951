#pragma once

#include "toolkit/src/color/color_scheme.h"
#include "toolkit/src/color/tonal_palette.h"

namespace toolkit {

// The six palettes that a scheme variant derives from its source colour.
struct SchemePalettes {
  TonalPalette primary;
  TonalPalette secondary;
  TonalPalette tertiary;
  TonalPalette neutral;
  TonalPalette neutralVariant;
  TonalPalette error;
};

// Colour roles from a variant's palettes at one brightness, at standard contrast. Each role is a
// fixed tone of one palette per brightness. The published rules would move a foreground's tone
// when it misses its minimum contrast against its background, or an accent that comes within 10
// tones of its container; contrast follows from tone alone, and at standard contrast these tones
// meet every such bound whatever the palettes, so no role ever moves.
class DynamicScheme {
 public:
  DynamicScheme(const SchemePalettes& palettes, Brightness brightness)
      : _palettes(palettes), _brightness(brightness) {}

  Brightness brightness() const { return _brightness; }
  const SchemePalettes& palettes() const { return _palettes; }

  double tone(ColorRole role) const;
  const TonalPalette& palette(ColorRole role) const;
  Color color(ColorRole role) const { return palette(role).tone(tone(role)); }

  // Every role.
  ColorScheme colorScheme() const;

 private:
  SchemePalettes _palettes;
  Brightness _brightness;
};

}  // namespace toolkit
