/*
 * Ties each colour role to its name and to the ColorScheme field that holds its colour, so that
 * code can walk or look up roles instead of naming fields one by one. A role's enum value is its
 * index in kColorRoles, and a compile-time check holds the table to that order. Values are then
 * read or written through the member pointer of the entry. The enum, the count, the struct and the
 * table therefore have to change together.
 */
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "toolkit/src/color/color.h"

namespace toolkit {

// Picks which of a role's two tones DynamicScheme uses; the set of roles is the same for both.
enum class Brightness { kLight, kDark };

// The colour roles of a scheme: what a colour is for, not what it is.
enum class ColorRole {
  // Enumerators take their values from their position, starting at 0. Inserting one shifts all
  // that follow, so its table row must go in at the same place.
  kPrimary,
  kOnPrimary,
  kPrimaryContainer,
  kOnPrimaryContainer,
  kInversePrimary,
  kSecondary,
  kOnSecondary,
  kSecondaryContainer,
  kOnSecondaryContainer,
  kTertiary,
  kOnTertiary,
  kTertiaryContainer,
  kOnTertiaryContainer,
  kError,
  kOnError,
  kErrorContainer,
  kOnErrorContainer,
  kSurface,
  kSurfaceDim,
  kSurfaceBright,
  kSurfaceContainerLowest,
  kSurfaceContainerLow,
  kSurfaceContainer,
  kSurfaceContainerHigh,
  kSurfaceContainerHighest,
  kOnSurface,
  kOnSurfaceVariant,
  kSurfaceVariant,
  kOutline,
  kOutlineVariant,
  kInverseSurface,
  kInverseOnSurface,
  kShadow,
  kScrim,
  kSurfaceTint,
};

// Has to grow with ColorRole. A role appended after kSurfaceTint would have index 35, which the
// order check below does not reach until this count is raised.
inline constexpr std::size_t kColorRoleCount = 35;

// The colours of every role for one brightness. Plain data.
struct ColorScheme {
  Brightness brightness = Brightness::kLight;
  // Colours start as transparent black, the default of Color, until a scheme is filled in.
  Color primary;
  Color onPrimary;
  Color primaryContainer;
  Color onPrimaryContainer;
  Color inversePrimary;
  Color secondary;
  Color onSecondary;
  Color secondaryContainer;
  Color onSecondaryContainer;
  Color tertiary;
  Color onTertiary;
  Color tertiaryContainer;
  Color onTertiaryContainer;
  Color error;
  Color onError;
  Color errorContainer;
  Color onErrorContainer;
  Color surface;
  Color surfaceDim;
  Color surfaceBright;
  Color surfaceContainerLowest;
  Color surfaceContainerLow;
  Color surfaceContainer;
  Color surfaceContainerHigh;
  Color surfaceContainerHighest;
  Color onSurface;
  Color onSurfaceVariant;
  Color surfaceVariant;
  Color outline;
  Color outlineVariant;
  Color inverseSurface;
  Color inverseOnSurface;
  Color shadow;
  Color scrim;
  Color surfaceTint;

  // Brightness takes part too: a light and a dark scheme with identical colours are not equal.
  friend bool operator==(const ColorScheme&, const ColorScheme&) = default;
};

// One table row, linking the enum value, the text name and the storage of a role.
struct ColorRoleInfo {
  ColorRole role;
  // The role's name in lower camel case, as the field is named.
  std::string_view name;
  // Points to a field of the type, not of one object; apply it to a scheme as scheme.*info.field,
  // for reading or for assignment.
  Color ColorScheme::*field;
};

// Every role, in the order of ColorRole.
inline constexpr std::array<ColorRoleInfo, kColorRoleCount> kColorRoles = {{
    {ColorRole::kPrimary, "primary", &ColorScheme::primary},
    {ColorRole::kOnPrimary, "onPrimary", &ColorScheme::onPrimary},
    {ColorRole::kPrimaryContainer, "primaryContainer", &ColorScheme::primaryContainer},
    {ColorRole::kOnPrimaryContainer, "onPrimaryContainer", &ColorScheme::onPrimaryContainer},
    {ColorRole::kInversePrimary, "inversePrimary", &ColorScheme::inversePrimary},
    {ColorRole::kSecondary, "secondary", &ColorScheme::secondary},
    {ColorRole::kOnSecondary, "onSecondary", &ColorScheme::onSecondary},
    {ColorRole::kSecondaryContainer, "secondaryContainer", &ColorScheme::secondaryContainer},
    {ColorRole::kOnSecondaryContainer, "onSecondaryContainer", &ColorScheme::onSecondaryContainer},
    {ColorRole::kTertiary, "tertiary", &ColorScheme::tertiary},
    {ColorRole::kOnTertiary, "onTertiary", &ColorScheme::onTertiary},
    {ColorRole::kTertiaryContainer, "tertiaryContainer", &ColorScheme::tertiaryContainer},
    {ColorRole::kOnTertiaryContainer, "onTertiaryContainer", &ColorScheme::onTertiaryContainer},
    {ColorRole::kError, "error", &ColorScheme::error},
    {ColorRole::kOnError, "onError", &ColorScheme::onError},
    {ColorRole::kErrorContainer, "errorContainer", &ColorScheme::errorContainer},
    {ColorRole::kOnErrorContainer, "onErrorContainer", &ColorScheme::onErrorContainer},
    {ColorRole::kSurface, "surface", &ColorScheme::surface},
    {ColorRole::kSurfaceDim, "surfaceDim", &ColorScheme::surfaceDim},
    {ColorRole::kSurfaceBright, "surfaceBright", &ColorScheme::surfaceBright},
    {ColorRole::kSurfaceContainerLowest, "surfaceContainerLowest",
     &ColorScheme::surfaceContainerLowest},
    {ColorRole::kSurfaceContainerLow, "surfaceContainerLow", &ColorScheme::surfaceContainerLow},
    {ColorRole::kSurfaceContainer, "surfaceContainer", &ColorScheme::surfaceContainer},
    {ColorRole::kSurfaceContainerHigh, "surfaceContainerHigh", &ColorScheme::surfaceContainerHigh},
    {ColorRole::kSurfaceContainerHighest, "surfaceContainerHighest",
     &ColorScheme::surfaceContainerHighest},
    {ColorRole::kOnSurface, "onSurface", &ColorScheme::onSurface},
    {ColorRole::kOnSurfaceVariant, "onSurfaceVariant", &ColorScheme::onSurfaceVariant},
    {ColorRole::kSurfaceVariant, "surfaceVariant", &ColorScheme::surfaceVariant},
    {ColorRole::kOutline, "outline", &ColorScheme::outline},
    {ColorRole::kOutlineVariant, "outlineVariant", &ColorScheme::outlineVariant},
    {ColorRole::kInverseSurface, "inverseSurface", &ColorScheme::inverseSurface},
    {ColorRole::kInverseOnSurface, "inverseOnSurface", &ColorScheme::inverseOnSurface},
    {ColorRole::kShadow, "shadow", &ColorScheme::shadow},
    {ColorRole::kScrim, "scrim", &ColorScheme::scrim},
    {ColorRole::kSurfaceTint, "surfaceTint", &ColorScheme::surfaceTint},
}};

// Fails the build when a row is out of place. A row left out at the end is caught as well, because
// the array fills it with role 0, which does not match its index.
static_assert([] {
  for (std::size_t i = 0; i < kColorRoles.size(); ++i) {
    // With the first two rows swapped, index 0 would hold kOnPrimary, whose value is 1, and the
    // check would fail. Only the role is compared, so name and field need care when a row is
    // edited.
    if (kColorRoles[i].role != static_cast<ColorRole>(i)) return false;
  }
  return true;
}());

// Constant-time lookup; the reference is to the static table and stays valid for the whole
// program.
constexpr const ColorRoleInfo& colorRoleInfo(ColorRole role) {
  // The index is not range-checked, so the role must be one of the enumerators.
  return kColorRoles[static_cast<std::size_t>(role)];
}

}  // namespace toolkit
