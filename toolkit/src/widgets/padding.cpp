/*
 * Gives the child the space left inside the insets, then reports the child's size plus the insets,
 * within the constraints.
 */
#include "toolkit/src/widgets/padding.h"

namespace toolkit {

Size PaddingView::layout(RenderElement& self, const Constraints& constraints) const {
  // Stays zero without a child, leaving just the insets.
  Size inner{};
  if (self.childCount() > 0) {
    inner = self.child(0).layout(constraints.deflate(_insets));
    self.child(0).setOffset({_insets.left, _insets.top});
  }
  return constraints.constrain(
      {inner.width + _insets.horizontal(), inner.height + _insets.vertical()});
}

ViewPtr Padding(EdgeInsets insets, ViewPtr child) {
  return make<PaddingView>(insets, std::move(child));
}

}  // namespace toolkit
