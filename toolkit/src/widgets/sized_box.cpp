/*
 * Lays a child out under extra constraints that are first fitted to the parent's, and builds fixed
 * sizes, width limits and gaps from that one view.
 */
#include "toolkit/src/widgets/sized_box.h"

namespace toolkit {

Size ConstrainedBoxView::layout(RenderElement& self, const Constraints& constraints) const {
  const Constraints c = _extra.enforce(constraints);
  // Without a child the box shrinks to the minimum, which for Gap is the requested size as far as
  // the parent allows.
  if (self.childCount() == 0) return c.constrain({0, 0});
  const Size s = self.child(0).layout(c);
  self.child(0).setOffset({});
  return s;
}

ViewPtr ConstrainedBox(Constraints extra, ViewPtr child) {
  return make<ConstrainedBoxView>(extra, std::move(child));
}

ViewPtr MaxWidth(float maxWidth, ViewPtr child) {
  return ConstrainedBox({0, maxWidth, 0, kInfinity}, std::move(child));
}

ViewPtr SizedBox(std::optional<float> width, std::optional<float> height, ViewPtr child) {
  Constraints c;
  if (width) c.minWidth = c.maxWidth = *width;
  if (height) c.minHeight = c.maxHeight = *height;
  return ConstrainedBox(c, std::move(child));
}

ViewPtr Gap(float width, float height) { return SizedBox(width, height); }

}  // namespace toolkit
