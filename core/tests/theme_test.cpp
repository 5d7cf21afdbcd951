/*
 * Pins the light and dark themes to exact values. Colours are compared both with the scheme
 * generated from the seed and with literal ARGB numbers, so an error in the seed, in the scheme or
 * in a component's choice of role shows up. Measures such as corner radii are checked in a loop
 * over both themes, because they must not depend on brightness.
 */
#include "core/src/ui/theme.h"

#include <gtest/gtest.h>

#include "toolkit/src/color/scheme_tonal_spot.h"

namespace korvel {
namespace {

using toolkit::Brightness;
using toolkit::Color;

TEST(KorvelThemeTest, ColoursAreTheSeedsSchemeWithNothingOverridden) {
  const ThemeData light = KorvelTheme::light();
  const ThemeData dark = KorvelTheme::dark();
  EXPECT_EQ(light.brightness, Brightness::kLight);
  EXPECT_EQ(dark.brightness, Brightness::kDark);
  EXPECT_EQ(light.colors, toolkit::tonalSpotScheme(Color(0xFF3D5AFE), Brightness::kLight));
  EXPECT_EQ(dark.colors, toolkit::tonalSpotScheme(Color(0xFF3D5AFE), Brightness::kDark));
  // Anchors from the reference values, so a wrong seed cannot pass unnoticed.
  EXPECT_EQ(light.colors.primary, Color(0xFF525A92));
  EXPECT_EQ(dark.colors.primary, Color(0xFFBBC3FF));
  // Asking again gives the same values.
  EXPECT_EQ(KorvelTheme::light(), light);
  EXPECT_EQ(KorvelTheme::dark(), dark);
}

TEST(KorvelThemeTest, ComponentsTakeTheirRolesInBothBrightnesses) {
  struct Expected {
    ThemeData theme;
    // Written as ARGB: the leading 0x80 of each cardBorder is an alpha of 128 out of 255, over the
    // opaque outline-variant colour.
    Color page, header, cardFill, cardBorder;
  };
  const Expected cases[] = {
      {KorvelTheme::light(), Color(0xFFFFFFFF), Color(0xFFFBF8FF), Color(0xFFF5F2FA),
       Color(0x80C7C5D0)},
      {KorvelTheme::dark(), Color(0xFF0D0E13), Color(0xFF131318), Color(0xFF1B1B21),
       Color(0x8046464F)},
  };
  for (const Expected& e : cases) {
    const ThemeData& t = e.theme;
    SCOPED_TRACE(t.brightness == Brightness::kDark ? "dark" : "light");
    // Each colour is checked twice: against its role, which catches a component wired to the wrong
    // one, and against a literal, which catches a scheme whose values have moved.
    EXPECT_EQ(t.pageBackground, t.colors.surfaceContainerLowest);
    EXPECT_EQ(t.pageBackground, e.page);
    EXPECT_EQ(t.headerBar.background, t.colors.surface);
    EXPECT_EQ(t.headerBar.background, e.header);
    EXPECT_EQ(t.card.fill, t.colors.surfaceContainerLow);
    EXPECT_EQ(t.card.fill, e.cardFill);
    // The outline-variant colour at half opacity.
    EXPECT_EQ(t.card.borderColor, e.cardBorder);
  }
}

TEST(KorvelThemeTest, SettingsAreTheSameForBothBrightnesses) {
  for (const ThemeData& t : {KorvelTheme::light(), KorvelTheme::dark()}) {
    EXPECT_EQ(t.headerBar.scrolledUnderElevation, 1.0);
    // The whole struct is compared, so any other card field that leaves its default fails here
    // too. The border colour is copied from the theme itself because it differs by brightness; its
    // value is pinned in the test above.
    EXPECT_EQ(t.card, (CardTheme{.fill = t.colors.surfaceContainerLow,
                                 .elevation = 0,
                                 .cornerRadius = 12,
                                 .borderWidth = 1,
                                 .borderColor = t.card.borderColor}));
    EXPECT_EQ(t.divider.space, 1.0);
    EXPECT_EQ(t.input, (InputTheme{.dense = true, .outlineCornerRadius = 10}));
    EXPECT_EQ(t.buttons,
              (ButtonThemes{
                  .filledCornerRadius = 10, .outlinedCornerRadius = 10, .textCornerRadius = 10}));
    EXPECT_TRUE(t.useThirdGenerationDesign);
  }
}

}  // namespace
}  // namespace korvel
