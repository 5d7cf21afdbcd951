/*
 * Makes themes from a colour scheme or a seed colour, blends two of them, and finds the one in
 * force at an element. A seed is first turned into a scheme, so both ways of making a theme end in
 * fromScheme(). The fallback of themeOf() is made the same way.
 */
#include "toolkit/src/theme/theme_data.h"

#include "toolkit/src/color/scheme_tonal_spot.h"
#include "toolkit/src/core/element.h"
#include "toolkit/src/core/paint.h"

namespace toolkit {

ThemeData ThemeData::fromScheme(const ColorScheme& colors) {
  // Settings not assigned below keep their struct defaults, such as a card corner radius of 12.
  ThemeData t;
  t.brightness = colors.brightness;
  t.colors = colors;
  t.pageBackground = colors.surface;
  t.headerBar.background = colors.surface;
  t.card.fill = colors.surfaceContainerLow;
  t.text = TextTheme::standard(colors.onSurface);
  return t;
}

ThemeData ThemeData::fromSeed(Color seed, Brightness brightness) {
  return fromScheme(tonalSpotScheme(seed, brightness));
}

namespace {

// Sizes, weights and line heights in `out` are already those of `b`.
void lerpText(TextStyle& out, const TextStyle& a, const TextStyle& b, double t) {
  out.color = lerpColor(a.color, b.color, t);
}

}  // namespace

ThemeData lerpTheme(const ThemeData& a, const ThemeData& b, double t) {
  // Returning `b` itself makes the finished blend compare equal to it, with no rounding left over.
  if (t >= 1) return b;
  // Settings that are not colours switch at once: even at t = 0 the corner radii are those of `b`.
  ThemeData out = b;
  for (const auto& role : kColorRoles) {
    out.colors.*role.field = lerpColor(a.colors.*role.field, b.colors.*role.field, t);
  }
  // These start as copies of scheme colours but can be set separately, so each needs its own
  // blend.
  out.pageBackground = lerpColor(a.pageBackground, b.pageBackground, t);
  out.headerBar.background = lerpColor(a.headerBar.background, b.headerBar.background, t);
  out.card.fill = lerpColor(a.card.fill, b.card.fill, t);
  out.card.borderColor = lerpColor(a.card.borderColor, b.card.borderColor, t);
  lerpText(out.text.titleLarge, a.text.titleLarge, b.text.titleLarge, t);
  lerpText(out.text.titleMedium, a.text.titleMedium, b.text.titleMedium, t);
  lerpText(out.text.titleSmall, a.text.titleSmall, b.text.titleSmall, t);
  lerpText(out.text.bodyLarge, a.text.bodyLarge, b.text.bodyLarge, t);
  lerpText(out.text.bodyMedium, a.text.bodyMedium, b.text.bodyMedium, t);
  lerpText(out.text.bodySmall, a.text.bodySmall, b.text.bodySmall, t);
  lerpText(out.text.labelLarge, a.text.labelLarge, b.text.labelLarge, t);
  lerpText(out.text.labelMedium, a.text.labelMedium, b.text.labelMedium, t);
  lerpText(out.text.labelSmall, a.text.labelSmall, b.text.labelSmall, t);
  return out;
}

const ThemeData& themeOf(const Element& context) {
  if (const auto* theme = context.inherited<ThemeData>()) return *theme;
  // Built on the first lookup that finds no theme, then shared, so the returned reference stays
  // valid.
  static const ThemeData fallback = ThemeData::fromSeed(Color(0xFF3D5AFE), Brightness::kLight);
  return fallback;
}

}  // namespace toolkit
