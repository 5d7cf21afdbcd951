#pragma once

#include "toolkit/src/core/view_kinds.h"

namespace toolkit {

// A point inside a box: -1 is the start edge, 0 the middle, 1 the end edge.
struct Alignment {
  float x = 0;
  float y = 0;
  static constexpr Alignment center() { return {0, 0}; }
  static constexpr Alignment centerLeft() { return {-1, 0}; }
  static constexpr Alignment topLeft() { return {-1, -1}; }
  static constexpr Alignment topCenter() { return {0, -1}; }
  static constexpr Alignment bottomCenter() { return {0, 1}; }
};

// Takes the space offered (or the child's size along an unbounded axis) and places the child
// loosely inside it.
class AlignView final : public RenderView {
 public:
  AlignView(Alignment alignment, ViewPtr child)
      : RenderView({std::move(child)}), _alignment(alignment) {}
  Size layout(RenderElement& self, const Constraints& constraints) const override;

 private:
  Alignment _alignment{};
};

ViewPtr Align(Alignment alignment, ViewPtr child);
ViewPtr Center(ViewPtr child);

}  // namespace toolkit
