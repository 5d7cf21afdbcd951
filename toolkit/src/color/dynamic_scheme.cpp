/*
 * Assigns each colour role a palette and two fixed tones, one per brightness, and produces colours
 * from that table. The role's enum value is its row number, which a compile-time check protects.
 * tone() and palette() read the same row, color() joins their results, and colorScheme() repeats
 * this for every role to fill a plain struct.
 */
#include "toolkit/src/color/dynamic_scheme.h"

#include <cstddef>

namespace toolkit {

namespace {

// Names a palette without needing one to exist, which lets the table be a compile-time constant
// shared by all schemes.
enum class Palette { kPrimary, kSecondary, kTertiary, kNeutral, kNeutralVariant, kError };

struct RoleTone {
  ColorRole role;
  Palette palette;
  // Tones are L*, from 0 for black to 100 for white.
  double light;
  double dark;
};

using P = Palette;
using R = ColorRole;

// In the order of ColorRole.
constexpr RoleTone kRoleTones[] = {
    {R::kPrimary, P::kPrimary, 40, 80},
    {R::kOnPrimary, P::kPrimary, 100, 20},
    {R::kPrimaryContainer, P::kPrimary, 90, 30},
    {R::kOnPrimaryContainer, P::kPrimary, 30, 90},
    {R::kInversePrimary, P::kPrimary, 80, 40},
    {R::kSecondary, P::kSecondary, 40, 80},
    {R::kOnSecondary, P::kSecondary, 100, 20},
    {R::kSecondaryContainer, P::kSecondary, 90, 30},
    {R::kOnSecondaryContainer, P::kSecondary, 30, 90},
    {R::kTertiary, P::kTertiary, 40, 80},
    {R::kOnTertiary, P::kTertiary, 100, 20},
    {R::kTertiaryContainer, P::kTertiary, 90, 30},
    {R::kOnTertiaryContainer, P::kTertiary, 30, 90},
    {R::kError, P::kError, 40, 80},
    {R::kOnError, P::kError, 100, 20},
    {R::kErrorContainer, P::kError, 90, 30},
    {R::kOnErrorContainer, P::kError, 30, 90},
    {R::kSurface, P::kNeutral, 98, 6},
    {R::kSurfaceDim, P::kNeutral, 87, 6},
    {R::kSurfaceBright, P::kNeutral, 98, 24},
    {R::kSurfaceContainerLowest, P::kNeutral, 100, 4},
    {R::kSurfaceContainerLow, P::kNeutral, 96, 10},
    {R::kSurfaceContainer, P::kNeutral, 94, 12},
    {R::kSurfaceContainerHigh, P::kNeutral, 92, 17},
    {R::kSurfaceContainerHighest, P::kNeutral, 90, 22},
    {R::kOnSurface, P::kNeutral, 10, 90},
    {R::kOnSurfaceVariant, P::kNeutralVariant, 30, 80},
    {R::kSurfaceVariant, P::kNeutralVariant, 90, 30},
    {R::kOutline, P::kNeutralVariant, 50, 60},
    {R::kOutlineVariant, P::kNeutralVariant, 80, 30},
    {R::kInverseSurface, P::kNeutral, 20, 90},
    {R::kInverseOnSurface, P::kNeutral, 95, 20},
    {R::kShadow, P::kNeutral, 0, 0},
    {R::kScrim, P::kNeutral, 0, 0},
    {R::kSurfaceTint, P::kPrimary, 40, 80},
};

constexpr bool inRoleOrder() {
  std::size_t i = 0;
  for (const RoleTone& t : kRoleTones) {
    // The index advances with each row, so after the loop it equals the number of rows.
    if (t.role != static_cast<ColorRole>(i++)) return false;
  }
  // Catches missing rows at the end, which the order comparison alone would let through.
  return i == kColorRoleCount;
}
static_assert(inRoleOrder());

// Unchecked index; relies on the assertion above and on a valid enumerator.
const RoleTone& roleTone(ColorRole role) { return kRoleTones[static_cast<std::size_t>(role)]; }

}  // namespace

// For example, kOnSurface gives 10 in a light scheme and 90 in a dark one.
double DynamicScheme::tone(ColorRole role) const {
  const RoleTone t = roleTone(role);
  return _brightness == Brightness::kDark ? t.dark : t.light;
}

// The reference points into this object's own copy of the palettes, so it must not outlive the
// scheme.
const TonalPalette& DynamicScheme::palette(ColorRole role) const {
  switch (roleTone(role).palette) {
    case Palette::kPrimary:
      return _palettes.primary;
    case Palette::kSecondary:
      return _palettes.secondary;
    case Palette::kTertiary:
      return _palettes.tertiary;
    case Palette::kNeutral:
      return _palettes.neutral;
    case Palette::kNeutralVariant:
      return _palettes.neutralVariant;
    case Palette::kError:
      return _palettes.error;
  }
  // Reached only by a value that is no enumerator, as each of those returns above.
  return _palettes.neutral;
}

ColorScheme DynamicScheme::colorScheme() const {
  ColorScheme scheme;
  scheme.brightness = _brightness;
  // Writes through the member pointer, so a role added to kColorRoles is filled in without a
  // change here.
  for (const ColorRoleInfo& info : kColorRoles) scheme.*info.field = color(info.role);
  return scheme;
}

}  // namespace toolkit
