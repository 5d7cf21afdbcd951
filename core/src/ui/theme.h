#pragma once

#include "toolkit/src/color/color.h"
#include "toolkit/src/color/color_scheme.h"
#include "toolkit/src/theme/theme_data.h"

namespace korvel {

// The maker's look: one seed colour for the whole scheme, and a few component settings. Every
// setting not held here stays at the toolkit's default. Lengths are logical pixels; radii are
// circular.

// The colour from which every colour of the scheme is derived.
inline constexpr toolkit::Color kKorvelSeedColor{0xFF3D5AFE};

// The toolkit's theme description: the colour scheme, its type scale and the component settings.
using HeaderBarTheme = toolkit::HeaderBarTheme;
using CardTheme = toolkit::CardTheme;
using DividerTheme = toolkit::DividerTheme;
using InputTheme = toolkit::InputTheme;
using ButtonThemes = toolkit::ButtonThemes;
using ThemeData = toolkit::ThemeData;

class KorvelTheme {
 public:
  // Cheap: the frame asks for both at every build. The seed's schemes are worked out once, on
  // first use, and kept for the process.
  static ThemeData light();
  static ThemeData dark();

 private:
  static ThemeData _base(toolkit::Brightness brightness);
};

}  // namespace korvel
