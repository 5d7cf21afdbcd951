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
      : RenderView(std::move(children)), _horizontal(horizontal), _props(props) {}
  Size layout(RenderElement& self, const Constraints& constraints) const override;

 private:
  bool _horizontal{};
  FlexProps _props{};
};

ViewPtr Column(std::vector<ViewPtr> children, FlexProps props = {});
ViewPtr Row(std::vector<ViewPtr> children, FlexProps props = {});

// A share of a row's or column's free space. `tight` makes the child fill its share; otherwise
// it may be smaller (and the name of a too-long title can be cut while the rest stays whole).
class FlexibleView final : public View {
 public:
  FlexibleView(int flex, bool tight, ViewPtr child)
      : _flex(flex), _tight(tight), _child(std::move(child)) {}
  int flex() const { return _flex; }
  bool tight() const { return _tight; }
  const ViewPtr& child() const { return _child; }
  std::unique_ptr<Element> createElement() const override;

 private:
  int _flex{};
  bool _tight{};
  ViewPtr _child{};
};

ViewPtr Flexible(ViewPtr child, int flex = 1);
ViewPtr Expanded(ViewPtr child, int flex = 1);
ViewPtr Spacer(int flex = 1);

}  // namespace toolkit
