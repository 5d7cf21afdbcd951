#pragma once

#include "toolkit/src/color/color.h"
#include "toolkit/src/color/color_scheme.h"
#include "toolkit/src/theme/text_theme.h"

namespace toolkit {

// Opacities of the design system's interaction states: a layer of the content colour over a
// control while hovered, focused or pressed, and the faded look of disabled controls.
namespace state_layer {
inline constexpr double kHover = 0.08;
inline constexpr double kFocus = 0.10;
inline constexpr double kPressed = 0.10;
inline constexpr double kDisabledContent = 0.38;
inline constexpr double kDisabledContainer = 0.12;
}  // namespace state_layer

struct HeaderBarTheme {
  Color background{};
  // While page content is scrolled underneath the bar.
  double scrolledUnderElevation = 3;
  friend bool operator==(const HeaderBarTheme&, const HeaderBarTheme&) = default;
};

struct CardTheme {
  Color fill{};
  double elevation = 0;
  double cornerRadius = 12;
  // Drawn on the inside of the shape.
  double borderWidth = 0;
  Color borderColor{};
  friend bool operator==(const CardTheme&, const CardTheme&) = default;
};

struct DividerTheme {
  // The space a divider takes; the line itself is 1 logical pixel.
  double space = 16;
  friend bool operator==(const DividerTheme&, const DividerTheme&) = default;
};

struct InputTheme {
  bool dense = false;
  double outlineCornerRadius = 4;
  friend bool operator==(const InputTheme&, const InputTheme&) = default;
};

struct ButtonThemes {
  // Fully rounded by default.
  double filledCornerRadius = 20;
  double outlinedCornerRadius = 20;
  double textCornerRadius = 20;
  friend bool operator==(const ButtonThemes&, const ButtonThemes&) = default;
};

// A theme for one brightness: the colour scheme, the type scale and the component settings.
struct ThemeData {
  Brightness brightness = Brightness::kLight;
  ColorScheme colors{};
  Color pageBackground{};
  HeaderBarTheme headerBar{};
  CardTheme card{};
  DividerTheme divider{};
  InputTheme input{};
  ButtonThemes buttons{};
  bool useThirdGenerationDesign = true;
  TextTheme text{};

  // The toolkit's defaults around a scheme.
  static ThemeData fromScheme(const ColorScheme& colors);
  // The defaults around the tonal-spot scheme of `seed`.
  static ThemeData fromSeed(Color seed, Brightness brightness);

  friend bool operator==(const ThemeData&, const ThemeData&) = default;
};

// Every colour of the theme at `t` of the way from `a` to `b`; the rest is taken from `b`.
ThemeData lerpTheme(const ThemeData& a, const ThemeData& b, double t);

// The theme in force at a place in the tree (a default light theme when none is given).
const ThemeData& themeOf(const class Element& context);

}  // namespace toolkit
