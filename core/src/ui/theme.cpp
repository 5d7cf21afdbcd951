#include "core/src/ui/theme.h"

#include "toolkit/src/color/dynamic_scheme.h"
#include "toolkit/src/color/scheme_tonal_spot.h"

namespace korvel {

namespace {

struct SeedSchemes {
  toolkit::ColorScheme light;
  toolkit::ColorScheme dark;
};

const toolkit::ColorScheme& seedScheme(toolkit::Brightness brightness) {
  static const SeedSchemes schemes = [] {
    const toolkit::SchemePalettes palettes = toolkit::tonalSpotPalettes(kKorvelSeedColor);
    return SeedSchemes{
        toolkit::DynamicScheme(palettes, toolkit::Brightness::kLight).colorScheme(),
        toolkit::DynamicScheme(palettes, toolkit::Brightness::kDark).colorScheme(),
    };
  }();
  return brightness == toolkit::Brightness::kDark ? schemes.dark : schemes.light;
}

}  // namespace

ThemeData KorvelTheme::light() { return _base(toolkit::Brightness::kLight); }

ThemeData KorvelTheme::dark() { return _base(toolkit::Brightness::kDark); }

ThemeData KorvelTheme::_base(toolkit::Brightness brightness) {
  const toolkit::ColorScheme& colors = seedScheme(brightness);
  ThemeData theme;
  theme.brightness = brightness;
  theme.colors = colors;
  // No text theme of the maker's own: the toolkit's type scale in the scheme's colour.
  theme.text = toolkit::TextTheme::standard(colors.onSurface);
  theme.pageBackground = colors.surfaceContainerLowest;
  theme.headerBar = {.background = colors.surface, .scrolledUnderElevation = 1};
  theme.card = {
      .fill = colors.surfaceContainerLow,
      .elevation = 0,
      .cornerRadius = 12,
      .borderWidth = 1,
      .borderColor = colors.outlineVariant.withOpacity(0.5),
  };
  theme.divider = {.space = 1};
  theme.input = {.dense = true, .outlineCornerRadius = 10};
  theme.buttons = {
      .filledCornerRadius = 10,
      .outlinedCornerRadius = 10,
      .textCornerRadius = 10,
  };
  theme.useThirdGenerationDesign = true;
  return theme;
}

}  // namespace korvel
