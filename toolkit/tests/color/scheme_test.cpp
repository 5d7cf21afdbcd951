#include "toolkit/src/color/scheme_tonal_spot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "toolkit/src/color/contrast.h"
#include "toolkit/src/color/dynamic_scheme.h"
#include "toolkit/tests/color/expected.h"

namespace toolkit {
namespace {

std::string hex(Color c) {
  char text[9];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(c.argb()));
  return text;
}

TEST(TonalSpotSchemeTest, EveryRoleOfEverySeedMatchesTheReference) {
  ASSERT_GE(expectedValues()["schemes"].size(), 20u);
  for (const auto& s : expectedValues()["schemes"]) {
    const std::string seed = s["seed"];
    for (const Brightness brightness : {Brightness::kLight, Brightness::kDark}) {
      const char* name = brightness == Brightness::kDark ? "dark" : "light";
      const auto& expected = s[name];
      const ColorScheme scheme = tonalSpotScheme(colorFromHex(seed), brightness);
      EXPECT_EQ(scheme.brightness, brightness);
      ASSERT_EQ(expected.size(), kColorRoles.size()) << seed << " " << name;
      for (const ColorRoleInfo& role : kColorRoles) {
        const std::string key(role.name);
        ASSERT_TRUE(expected.contains(key)) << key;
        EXPECT_EQ(hex(scheme.*role.field), expected[key].get<std::string>())
            << "seed " << seed << ", " << name << ", " << key;
      }
    }
  }
}

// The fixed tones stand for the published contrast rules only because they meet every bound
// those rules would enforce at standard contrast; if a tone is changed, this says which bound
// breaks.
TEST(TonalSpotSchemeTest, FixedTonesMeetTheContrastBounds) {
  struct Bound {
    ColorRole foreground;
    ColorRole background;  // kSurface stands for the dimmest / brightest surface below
    double ratio;
  };
  using R = ColorRole;
  const Bound bounds[] = {
      {R::kPrimary, R::kSurface, 4.5},
      {R::kPrimaryContainer, R::kSurface, 1.0},
      {R::kOnPrimary, R::kPrimary, 4.5},
      {R::kOnPrimaryContainer, R::kPrimaryContainer, 3.0},
      {R::kInversePrimary, R::kInverseSurface, 3.0},
      {R::kSecondary, R::kSurface, 4.5},
      {R::kOnSecondary, R::kSecondary, 4.5},
      {R::kOnSecondaryContainer, R::kSecondaryContainer, 3.0},
      {R::kTertiary, R::kSurface, 4.5},
      {R::kOnTertiary, R::kTertiary, 4.5},
      {R::kOnTertiaryContainer, R::kTertiaryContainer, 3.0},
      {R::kError, R::kSurface, 4.5},
      {R::kOnError, R::kError, 4.5},
      {R::kOnErrorContainer, R::kErrorContainer, 3.0},
      {R::kOnSurface, R::kSurface, 4.5},
      {R::kOnSurfaceVariant, R::kSurface, 3.0},
      {R::kOutline, R::kSurface, 1.5},
      {R::kOutlineVariant, R::kSurface, 1.0},
      {R::kInverseOnSurface, R::kInverseSurface, 4.5},
  };
  const SchemePalettes palettes = tonalSpotPalettes(Color(0xFF3D5AFE));
  for (const Brightness brightness : {Brightness::kLight, Brightness::kDark}) {
    const DynamicScheme scheme(palettes, brightness);
    // Foregrounds on "the surface" must hold on the surface that contrasts least with them.
    const ColorRole furthestSurface =
        brightness == Brightness::kDark ? R::kSurfaceBright : R::kSurfaceDim;
    for (const Bound& b : bounds) {
      const ColorRole background = b.background == R::kSurface ? furthestSurface : b.background;
      EXPECT_GE(contrastRatioOfTones(scheme.tone(b.foreground), scheme.tone(background)), b.ratio)
          << colorRoleInfo(b.foreground).name << " on " << colorRoleInfo(background).name;
    }
    // An accent stays 10 tones from its container, on the side away from the surface.
    const double away = brightness == Brightness::kDark ? 1.0 : -1.0;
    for (const auto& [accent, container] : {std::pair{R::kPrimary, R::kPrimaryContainer},
                                            std::pair{R::kSecondary, R::kSecondaryContainer},
                                            std::pair{R::kTertiary, R::kTertiaryContainer},
                                            std::pair{R::kError, R::kErrorContainer}}) {
      EXPECT_GE((scheme.tone(accent) - scheme.tone(container)) * away, 10.0)
          << colorRoleInfo(accent).name;
    }
  }
}

TEST(TonalSpotSchemeTest, PalettesFollowTheSeedHue) {
  const SchemePalettes p = tonalSpotPalettes(Color(0xFFFF0000));
  // Pure red has the HCT hue 27.4; the third accent turns 60 degrees on, errors keep their own.
  EXPECT_NEAR(p.primary.hue(), 27.408, 1e-3);
  EXPECT_EQ(p.primary.chroma(), 36.0);
  EXPECT_EQ(p.secondary.hue(), p.primary.hue());
  EXPECT_NEAR(p.tertiary.hue(), p.primary.hue() + 60.0, 1e-9);
  EXPECT_EQ(p.neutral.chroma(), 6.0);
  EXPECT_EQ(p.neutralVariant.chroma(), 8.0);
  EXPECT_EQ(p.error.hue(), 25.0);
  // A seed near 360 degrees wraps the third accent past zero.
  const SchemePalettes q = tonalSpotPalettes(Color(0xFFFF00FF));
  EXPECT_GT(q.primary.hue(), 300.0);
  EXPECT_NEAR(q.tertiary.hue(), q.primary.hue() + 60.0 - 360.0, 1e-9);
}

}  // namespace
}  // namespace toolkit
