#pragma once

#include <optional>

#include "toolkit/src/core/geometry.h"
#include "toolkit/src/core/view_kinds.h"

namespace toolkit {

// Extra constraints on a child: a fixed size, a maximum width, ... The child (if any) is laid out
// within both these and the parent's constraints.
class ConstrainedBoxView final : public RenderView {
 public:
  ConstrainedBoxView(Constraints extra, ViewPtr child)
      : RenderView(child ? std::vector<ViewPtr>{std::move(child)} : std::vector<ViewPtr>{}),
        _extra(extra) {}
  Size layout(RenderElement& self, const Constraints& constraints) const override;

 private:
  Constraints _extra{};
};

ViewPtr ConstrainedBox(Constraints extra, ViewPtr child);
// At most `maxWidth` wide, otherwise as the parent allows.
ViewPtr MaxWidth(float maxWidth, ViewPtr child);
// A box of fixed width and/or height; unset dimensions follow the child.
ViewPtr SizedBox(std::optional<float> width, std::optional<float> height, ViewPtr child = nullptr);
// Empty space.
ViewPtr Gap(float width, float height);

}  // namespace toolkit
