#pragma once

#include "toolkit/src/color/color.h"
#include "toolkit/src/core/text_style.h"

namespace toolkit {

// The type scale of the current generation of the design system: sizes, line heights and
// weights per role. Colours are the scheme's on-surface colour.
struct TextTheme {
  TextStyle titleLarge{};   // 22 / 28, regular
  TextStyle titleMedium{};  // 16 / 24, medium
  TextStyle titleSmall{};   // 14 / 20, medium
  TextStyle bodyLarge{};    // 16 / 24, regular
  TextStyle bodyMedium{};   // 14 / 20, regular
  TextStyle bodySmall{};    // 12 / 16, regular
  TextStyle labelLarge{};   // 14 / 20, medium
  TextStyle labelMedium{};  // 12 / 16, medium
  TextStyle labelSmall{};   // 11 / 16, medium

  static TextTheme standard(Color onSurface);
  friend bool operator==(const TextTheme&, const TextTheme&) = default;
};

}  // namespace toolkit
