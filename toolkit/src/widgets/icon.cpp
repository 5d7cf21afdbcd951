/*
 * Draws a path icon in one colour: layout asks for a square of the icon's size within the
 * constraints, and paint picks the colour, then scales, centres and fills the path.
 */
#include "toolkit/src/widgets/icon.h"

#include <cmath>

#include "toolkit/src/engine/canvas.h"
#include "toolkit/src/theme/theme_data.h"

namespace toolkit {

Size IconView::layout(RenderElement&, const Constraints& constraints) const {
  return constraints.constrain({_size, _size});
}

void IconView::paint(RenderElement& self, PaintContext& context, Point origin) const {
  if (!_icon.path) return;
  Color color = _color;
  // A fully transparent colour counts as unset: an inherited IconColor comes first, then the
  // theme's colour.
  if (color.alpha() == 0) {
    if (const auto* inherited = self.inherited<IconColor>()) {
      color = inherited->color;
    } else {
      color = themeOf(self).colors.onSurfaceVariant;
    }
  }
  // With a 48 wide box at x 10.3 and size 24, x is 10.3 + 12 = 22.3, rounded to 22.
  const Point snapped{std::round(origin.x + (self.size().width - _size) / 2),
                      std::round(origin.y + (self.size().height - _size) / 2)};
  context.canvas.fillPath(_icon.path->transformed(_size / 24.f, snapped), Paint::solid(color));
}

ViewPtr Icon(IconData icon, float size, Color color) { return make<IconView>(icon, size, color); }

}  // namespace toolkit
