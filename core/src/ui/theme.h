#pragma once

#include "toolkit/src/color/color.h"
#include "toolkit/src/color/color_scheme.h"

namespace korvel {

// The maker's look: one seed colour for the whole scheme, and a few component settings. Every
// setting not held here stays at the toolkit's default. Lengths are logical pixels; radii are
// circular.

// The colour from which every colour of the scheme is derived.
inline constexpr toolkit::Color kKorvelSeedColor{0xFF3D5AFE};

struct HeaderBarTheme {
  toolkit::Color background;
  // While page content is scrolled underneath the bar.
  double scrolledUnderElevation = 0;

  friend bool operator==(const HeaderBarTheme&, const HeaderBarTheme&) = default;
};

struct CardTheme {
  toolkit::Color fill;
  double elevation = 0;
  double cornerRadius = 0;
  // The border is drawn on the inside of the shape.
  double borderWidth = 0;
  toolkit::Color borderColor;

  friend bool operator==(const CardTheme&, const CardTheme&) = default;
};

struct DividerTheme {
  // The space a divider takes; its line keeps the toolkit's default thickness.
  double space = 0;

  friend bool operator==(const DividerTheme&, const DividerTheme&) = default;
};

struct InputTheme {
  bool dense = false;
  // Inputs are outlined; the label floats and is filled as the toolkit does by default.
  double outlineCornerRadius = 0;

  friend bool operator==(const InputTheme&, const InputTheme&) = default;
};

struct ButtonThemes {
  double filledCornerRadius = 0;
  double outlinedCornerRadius = 0;
  double textCornerRadius = 0;

  friend bool operator==(const ButtonThemes&, const ButtonThemes&) = default;
};

// A theme for one brightness: the colour scheme and the component settings. A value; the light
// and dark themes differ only in their colours.
struct ThemeData {
  toolkit::Brightness brightness = toolkit::Brightness::kLight;
  toolkit::ColorScheme colors;
  toolkit::Color pageBackground;
  HeaderBarTheme headerBar;
  CardTheme card;
  DividerTheme divider;
  InputTheme input;
  ButtonThemes buttons;
  // The toolkit's current (third) generation of component designs and defaults.
  bool useThirdGenerationDesign = false;

  friend bool operator==(const ThemeData&, const ThemeData&) = default;
};

class KorvelTheme {
 public:
  // Cheap: the frame asks for both at every build. The seed's schemes are worked out once, on
  // first use, and kept for the process.
  static ThemeData light();
  static ThemeData dark();

 private:
  static ThemeData base(toolkit::Brightness brightness);
};

}  // namespace korvel
