/*
 * Lays out children in a line, with rows and columns sharing one algorithm in terms of a main and
 * a cross axis. Children without flex are measured first, the space they leave is divided among
 * the flexible ones, and a final pass sets the offsets. `Flexible` and `Expanded` only attach a
 * factor and a tight flag to a child, which the layout reads back from the child's view.
 */
#include "toolkit/src/widgets/flex.h"

#include <algorithm>

#include "toolkit/src/widgets/sized_box.h"

namespace toolkit {

namespace {

class FlexibleElement final : public ProxyElement {
 protected:
  ViewPtr buildChild() override { return static_cast<const FlexibleView&>(view()).child(); }
};

// Looks at this child's own view only: a Flexible nested inside another view, such as a Padding,
// counts as an ordinary child.
const FlexibleView* flexOf(const Element& e) {
  return dynamic_cast<const FlexibleView*>(&e.view());
}

}  // namespace

std::unique_ptr<Element> FlexibleView::createElement() const {
  return std::make_unique<FlexibleElement>();
}

Size FlexView::layout(RenderElement& self, const Constraints& constraints) const {
  const bool h = _horizontal;
  auto main = [h](Size s) { return h ? s.width : s.height; };
  auto cross = [h](Size s) { return h ? s.height : s.width; };
  const float maxMain = h ? constraints.maxWidth : constraints.maxHeight;
  const float maxCross = h ? constraints.maxHeight : constraints.maxWidth;
  const bool stretch = _props.crossAxisAlignment == CrossAxisAlignment::kStretch;
  // Turns main and cross limits into width and height. Stretching sets the cross minimum to the
  // maximum, which forces the child to the full extent.
  auto childConstraints = [&](float minMain, float maxMainChild) {
    const float minCross = stretch ? maxCross : 0;
    return h ? Constraints{minMain, maxMainChild, minCross, maxCross}
             : Constraints{minCross, maxCross, minMain, maxMainChild};
  };

  const std::size_t n = self.childCount();
  if (stretch && maxCross >= kInfinity) {
    // Nothing to stretch to: take the widest child's extent and stretch the others to it.
    float widest = 0;
    for (std::size_t i = 0; i < n; ++i) {
      // Flexible children have no share yet, so they don't influence the extent.
      if (flexOf(self.child(i))) continue;
      widest = std::max(widest, cross(self.child(i).layout({})));
    }
    Constraints bounded = constraints;
    if (h) {
      bounded.maxHeight = std::max(widest, constraints.minHeight);
    } else {
      bounded.maxWidth = std::max(widest, constraints.minWidth);
    }
    // The cross limit is now the widest extent; as long as that is finite, the second call skips
    // this branch. Children without flex are therefore laid out twice.
    return layout(self, bounded);
  }
  std::vector<Size> sizes(n);
  int totalFlex = 0;
  // Gaps count as used from the start: three children with spacing 8 use 16. The check on `n`
  // keeps the unsigned `n - 1` from wrapping when there are no children.
  float used = _props.spacing * static_cast<float>(n > 0 ? n - 1 : 0);
  for (std::size_t i = 0; i < n; ++i) {
    if (const auto* f = flexOf(self.child(i))) {
      totalFlex += f->flex();
      continue;
    }
    sizes[i] = self.child(i).layout(childConstraints(0, kInfinity));
    used += main(sizes[i]);
  }
  // If the fixed children already overflow, this is 0 and the flexible ones get no room.
  const float free = std::max(0.f, maxMain - used);
  if (totalFlex > 0) {
    for (std::size_t i = 0; i < n; ++i) {
      const auto* f = flexOf(self.child(i));
      if (!f) continue;
      // With 200 free and factors 1 and 3 the shares are 50 and 150. An unbounded line has no
      // remainder to divide, so the share is 0.
      const float share = maxMain < kInfinity
                              ? free * static_cast<float>(f->flex()) / static_cast<float>(totalFlex)
                              : 0;
      // Space that a loose child leaves unused is not offered to the other flexible children; it
      // ends up in `leftover` for the alignment.
      sizes[i] = self.child(i).layout(childConstraints(f->tight() ? share : 0, share));
      used += main(sizes[i]);
    }
  }
  float crossSize = 0;
  for (const Size& s : sizes) crossSize = std::max(crossSize, cross(s));
  if (stretch && maxCross < kInfinity) crossSize = maxCross;
  // On an unbounded axis kMax has nothing to fill and falls back to the length of the content.
  const float mainSize = _props.mainAxisSize == MainAxisSize::kMax && maxMain < kInfinity
                             ? maxMain
                             : std::max(used, h ? constraints.minWidth : constraints.minHeight);
  const Size size =
      constraints.constrain(h ? Size{mainSize, crossSize} : Size{crossSize, mainSize});
  const float finalMain = main(size);
  const float finalCross = cross(size);
  // Content longer than the line leaves 0, so the children begin at the start edge and run past
  // the end.
  const float leftover = std::max(0.f, finalMain - used);
  float position = 0;
  float between = _props.spacing;
  switch (_props.mainAxisAlignment) {
    case MainAxisAlignment::kStart:
      break;
    case MainAxisAlignment::kCenter:
      position = leftover / 2;
      break;
    case MainAxisAlignment::kEnd:
      position = leftover;
      break;
    case MainAxisAlignment::kSpaceBetween:
      // Three children of 60 in a line of 300 leave 120, which adds 60 to each gap. A single child
      // stays at the start.
      if (n > 1) between += leftover / static_cast<float>(n - 1);
      break;
  }
  for (std::size_t i = 0; i < n; ++i) {
    float c = 0;
    switch (_props.crossAxisAlignment) {
      case CrossAxisAlignment::kCenter:
        c = (finalCross - cross(sizes[i])) / 2;
        break;
      case CrossAxisAlignment::kEnd:
        c = finalCross - cross(sizes[i]);
        break;
      // kStart and kStretch both sit at 0; a stretched child was already laid out to the full
      // extent.
      default:
        break;
    }
    self.child(i).setOffset(h ? Point{position, c} : Point{c, position});
    position += main(sizes[i]) + between;
  }
  return size;
}

ViewPtr Column(std::vector<ViewPtr> children, FlexProps props) {
  return make<FlexView>(false, props, std::move(children));
}

ViewPtr Row(std::vector<ViewPtr> children, FlexProps props) {
  return make<FlexView>(true, props, std::move(children));
}

ViewPtr Flexible(ViewPtr child, int flex) {
  return make<FlexibleView>(flex, false, std::move(child));
}

ViewPtr Expanded(ViewPtr child, int flex) {
  return make<FlexibleView>(flex, true, std::move(child));
}

// The box has no size of its own and takes up room only through the tight share.
ViewPtr Spacer(int flex) { return Expanded(SizedBox(0, 0), flex); }

}  // namespace toolkit
