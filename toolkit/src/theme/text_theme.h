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

  static TextTheme standard(Color onSurface) {
    // Header-only, so that tools that only need a theme's values link no more than colours.
    auto role = [onSurface](float size, float lineHeight, int weight) {
      TextStyle s;
      s.size = size;
      s.lineHeight = lineHeight / size;
      s.weight = weight;
      s.color = onSurface;
      return s;
    };
    return {
        .titleLarge = role(22, 28, 400),
        .titleMedium = role(16, 24, 500),
        .titleSmall = role(14, 20, 500),
        .bodyLarge = role(16, 24, 400),
        .bodyMedium = role(14, 20, 400),
        .bodySmall = role(12, 16, 400),
        .labelLarge = role(14, 20, 500),
        .labelMedium = role(12, 16, 500),
        .labelSmall = role(11, 16, 500),
    };
  }
  friend bool operator==(const TextTheme&, const TextTheme&) = default;
};

}  // namespace toolkit
