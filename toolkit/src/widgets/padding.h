/*
 * Declares a view that keeps fixed insets around a single child, and the function by which other
 * widgets create it.
 */
#pragma once

#include "toolkit/src/core/geometry.h"
#include "toolkit/src/core/view_kinds.h"

namespace toolkit {

class PaddingView final : public RenderView {
 public:
  PaddingView(EdgeInsets insets, ViewPtr child) : RenderView({std::move(child)}), _insets(insets) {}
  Size layout(RenderElement& self, const Constraints& constraints) const override;

 private:
  EdgeInsets _insets{};
};

ViewPtr Padding(EdgeInsets insets, ViewPtr child);

}  // namespace toolkit
