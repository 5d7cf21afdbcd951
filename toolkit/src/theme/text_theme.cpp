#include "toolkit/src/theme/text_theme.h"

namespace toolkit {

namespace {

TextStyle role(float size, float lineHeight, int weight, float letterSpacing, Color color) {
  TextStyle s;
  s.size = size;
  s.lineHeight = lineHeight / size;
  s.weight = weight;
  s.letterSpacing = letterSpacing;
  s.color = color;
  return s;
}

}  // namespace

TextTheme TextTheme::standard(Color onSurface) {
  return {
      .titleLarge = role(22, 28, 400, 0, onSurface),
      .titleMedium = role(16, 24, 500, 0.15f, onSurface),
      .titleSmall = role(14, 20, 500, 0.1f, onSurface),
      .bodyLarge = role(16, 24, 400, 0.5f, onSurface),
      .bodyMedium = role(14, 20, 400, 0.25f, onSurface),
      .bodySmall = role(12, 16, 400, 0.4f, onSurface),
      .labelLarge = role(14, 20, 500, 0.1f, onSurface),
      .labelMedium = role(12, 16, 500, 0.5f, onSurface),
      .labelSmall = role(11, 16, 500, 0.5f, onSurface),
  };
}

}  // namespace toolkit
