#include "toolkit/src/widgets/icon.h"

#include <cmath>

#include "toolkit/src/engine/canvas.h"
#include "toolkit/src/theme/theme_data.h"

namespace toolkit {

Size IconView::layout(RenderElement&, const Constraints& constraints) const {
  return constraints.constrain({size_, size_});
}

void IconView::paint(RenderElement& self, PaintContext& context, Point origin) const {
  if (!icon_.path) return;
  Color color = color_;
  if (color.alpha() == 0) {
    if (const auto* inherited = self.inherited<IconColor>()) {
      color = inherited->color;
    } else {
      color = themeOf(self).colors.onSurfaceVariant;
    }
  }
  const Point snapped{std::round(origin.x + (self.size().width - size_) / 2),
                      std::round(origin.y + (self.size().height - size_) / 2)};
  context.canvas.fillPath(icon_.path->transformed(size_ / 24.f, snapped), Paint::solid(color));
}

ViewPtr Icon(IconData icon, float size, Color color) { return make<IconView>(icon, size, color); }

}  // namespace toolkit
