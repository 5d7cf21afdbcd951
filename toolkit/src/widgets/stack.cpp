/*
 * Places children at one shared origin and reports a single size for the whole pile.
 */
#include "toolkit/src/widgets/stack.h"

namespace toolkit {

namespace {

class StackView final : public RenderView {
 public:
  explicit StackView(std::vector<ViewPtr> children) : RenderView(std::move(children)) {}
  Size layout(RenderElement& self, const Constraints& constraints) const override {
    // The first child decides the size; the others cover it.
    Size size = constraints.biggest();
    // An empty stack keeps the biggest size the constraints allow.
    if (self.childCount() > 0) {
      size = self.child(0).layout(constraints);
      self.child(0).setOffset({});
    }
    // Starts at 1 because child 0 is already laid out. If that came out 120 x 40, each later child
    // is held to exactly 120 x 40.
    for (std::size_t i = 1; i < self.childCount(); ++i) {
      self.child(i).layout(Constraints::tight(size));
      self.child(i).setOffset({});
    }
    return size;
  }
};

}  // namespace

ViewPtr Stack(std::vector<ViewPtr> children) { return make<StackView>(std::move(children)); }

}  // namespace toolkit
