#pragma once

#include <vector>

#include "toolkit/src/core/view_kinds.h"

namespace toolkit {

enum class MainAxisAlignment : std::uint8_t { kStart, kCenter, kEnd, kSpaceBetween };
enum class CrossAxisAlignment : std::uint8_t { kStart, kCenter, kEnd, kStretch };
enum class MainAxisSize : std::uint8_t { kMin, kMax };

struct FlexProps {
  MainAxisAlignment mainAxisAlignment = MainAxisAlignment::kStart;
  CrossAxisAlignment crossAxisAlignment = CrossAxisAlignment::kCenter;
  MainAxisSize mainAxisSize = MainAxisSize::kMax;
  // Space between neighbouring children.
  float spacing = 0;
};

// Children in a line. Children without flex take their natural size along the main axis; what
// remains is shared among flexible children by their factors.
class FlexView final : public RenderView {
 public:
  FlexView(bool horizontal, FlexProps props, std::vector<ViewPtr> children)
      : RenderView(std::move(children)), horizontal_(horizontal), props_(props) {}
  Size layout(RenderElement& self, const Constraints& constraints) const override;

 private:
  bool horizontal_{};
  FlexProps props_{};
};

ViewPtr Column(std::vector<ViewPtr> children, FlexProps props = {});
ViewPtr Row(std::vector<ViewPtr> children, FlexProps props = {});

// A share of a row's or column's free space. `tight` makes the child fill its share; otherwise
// it may be smaller (and the name of a too-long title can be cut while the rest stays whole).
class FlexibleView final : public View {
 public:
  FlexibleView(int flex, bool tight, ViewPtr child)
      : flex_(flex), tight_(tight), child_(std::move(child)) {}
  int flex() const { return flex_; }
  bool tight() const { return tight_; }
  const ViewPtr& child() const { return child_; }
  std::unique_ptr<Element> createElement() const override;

 private:
  int flex_{};
  bool tight_{};
  ViewPtr child_{};
};

ViewPtr Flexible(ViewPtr child, int flex = 1);
ViewPtr Expanded(ViewPtr child, int flex = 1);
ViewPtr Spacer(int flex = 1);

}  // namespace toolkit
