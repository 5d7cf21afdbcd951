/*
 * Flows children into rows in a single pass, then sizes itself to the widest row and the total
 * height.
 */
#include "toolkit/src/widgets/wrap.h"

#include <algorithm>

namespace toolkit {

Size WrapView::layout(RenderElement& self, const Constraints& constraints) const {
  const float maxWidth = constraints.maxWidth;
  const Constraints child{0, maxWidth, 0, kInfinity};
  float x = 0, y = 0, runHeight = 0, widest = 0;
  bool runEmpty = true;
  for (std::size_t i = 0; i < self.childCount(); ++i) {
    const Size s = self.child(i).layout(child);
    // With a maximum of 100 and spacing 10, widths 40, 40 and 30 break before the third: 90 + 10 +
    // 30 is 130. The first child of a run is placed even if it is too wide, which avoids an empty
    // run.
    if (!runEmpty && x + _spacing + s.width > maxWidth) {
      y += runHeight + _runSpacing;
      x = 0;
      runHeight = 0;
      runEmpty = true;
    }
    if (!runEmpty) x += _spacing;
    self.child(i).setOffset({x, y});
    x += s.width;
    widest = std::max(widest, x);
    runHeight = std::max(runHeight, s.height);
    runEmpty = false;
  }
  return constraints.constrain({widest, self.childCount() ? y + runHeight : 0});
}

ViewPtr Wrap(std::vector<ViewPtr> children, float spacing, float runSpacing) {
  return make<WrapView>(spacing, runSpacing, std::move(children));
}

}  // namespace toolkit
