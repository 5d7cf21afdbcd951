/*
 * Builds the type scale by turning each role's size and line height into a text style in one
 * shared colour.
 */
#include "toolkit/src/theme/text_theme.h"

namespace toolkit {

namespace {

TextStyle role(float size, float lineHeight, int weight, Color color) {
  TextStyle s;
  s.size = size;
  // TextStyle takes the line height as a multiple of the size: 28 over 22 is about 1.27.
  s.lineHeight = lineHeight / size;
  s.weight = weight;
  s.color = color;
  return s;
}

}  // namespace

TextTheme TextTheme::standard(Color onSurface) {
  return {
      .titleLarge = role(22, 28, 400, onSurface),
      .titleMedium = role(16, 24, 500, onSurface),
      .titleSmall = role(14, 20, 500, onSurface),
      .bodyLarge = role(16, 24, 400, onSurface),
      .bodyMedium = role(14, 20, 400, onSurface),
      .bodySmall = role(12, 16, 400, onSurface),
      .labelLarge = role(14, 20, 500, onSurface),
      .labelMedium = role(12, 16, 500, onSurface),
      .labelSmall = role(11, 16, 500, onSurface),
  };
}

}  // namespace toolkit
