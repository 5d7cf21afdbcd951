#include "toolkit/src/widgets/padding.h"

namespace toolkit {

Size PaddingView::layout(RenderElement& self, const Constraints& constraints) const {
  Size inner{};
  if (self.childCount() > 0) {
    inner = self.child(0).layout(constraints.deflate(insets_));
    self.child(0).setOffset({insets_.left, insets_.top});
  }
  return constraints.constrain(
      {inner.width + insets_.horizontal(), inner.height + insets_.vertical()});
}

ViewPtr Padding(EdgeInsets insets, ViewPtr child) {
  return make<PaddingView>(insets, std::move(child));
}

}  // namespace toolkit
