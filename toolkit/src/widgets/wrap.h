#pragma once

#include <vector>

#include "toolkit/src/core/view_kinds.h"

namespace toolkit {

// Children left to right, continuing on a new run when the width is used up; `spacing` between
// children of a run, `runSpacing` between runs.
class WrapView final : public RenderView {
 public:
  WrapView(float spacing, float runSpacing, std::vector<ViewPtr> children)
      : RenderView(std::move(children)), _spacing(spacing), _runSpacing(runSpacing) {}
  Size layout(RenderElement& self, const Constraints& constraints) const override;

 private:
  float _spacing{};
  float _runSpacing{};
};

ViewPtr Wrap(std::vector<ViewPtr> children, float spacing = 0, float runSpacing = 0);

}  // namespace toolkit
