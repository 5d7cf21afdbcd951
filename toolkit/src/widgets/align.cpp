/*
 * Lays out a box that fills each bounded axis and takes the child's size along an unbounded one,
 * then places the child by its alignment.
 */
#include "toolkit/src/widgets/align.h"

namespace toolkit {

Size AlignView::layout(RenderElement& self, const Constraints& constraints) const {
  const Size child = self.childCount() ? self.child(0).layout(constraints.loosen()) : Size{};
  const Size size = constraints.constrain(
      {constraints.hasBoundedWidth() ? constraints.maxWidth : child.width,
       constraints.hasBoundedHeight() ? constraints.maxHeight : child.height});
  if (self.childCount()) {
    // In a width of 100, a child 40 wide gets x offset 60 * (0 + 1) / 2 = 30 when centred and 60
    // at x = 1.
    self.child(0).setOffset({(size.width - child.width) * (_alignment.x + 1) / 2,
                             (size.height - child.height) * (_alignment.y + 1) / 2});
  }
  return size;
}

ViewPtr Align(Alignment alignment, ViewPtr child) {
  return make<AlignView>(alignment, std::move(child));
}

ViewPtr Center(ViewPtr child) { return Align(Alignment::center(), std::move(child)); }

}  // namespace toolkit
