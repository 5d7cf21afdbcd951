#pragma once

#include <optional>

#include "toolkit/src/color/color.h"
#include "toolkit/src/core/paint.h"
#include "toolkit/src/core/view_kinds.h"

namespace toolkit {

struct BoxDecoration {
  Color color{};                    // fill; transparent for none
  std::optional<Paint> gradient{};  // replaces the colour when set (positions relative to the box)
  float radius = 0;
  Color borderColor{};
  float borderWidth = 0;  // drawn inside the edge
  // A soft shadow below the box, in logical pixels of lift.
  float elevation = 0;
  // Clip the child to the rounded shape.
  bool clip = false;
  // A ring around the outside of the box, `ringGap` away from its edge; it leaves every pixel of
  // the box itself as it is.
  Color ringColor{};
  float ringWidth = 0;
  float ringGap = 0;
};

class DecoratedBoxView final : public RenderView {
 public:
  DecoratedBoxView(BoxDecoration decoration, ViewPtr child)
      : RenderView(child ? std::vector<ViewPtr>{std::move(child)} : std::vector<ViewPtr>{}),
        _decoration(std::move(decoration)) {}
  const BoxDecoration& decoration() const { return _decoration; }
  void paint(RenderElement& self, PaintContext& context, Point origin) const override;
  // A decorated surface takes the pointer: what lies below does not see it.
  bool hitTestSelf(const RenderElement&, Point) const override {
    return _decoration.color.alpha() > 0;
  }

 private:
  BoxDecoration _decoration{};
};

ViewPtr DecoratedBox(BoxDecoration decoration, ViewPtr child);

// Paints the shadow of a lifted rounded box: a few widening translucent layers.
void paintShadow(PaintContext& context, const Rect& box, float radius, float elevation);

}  // namespace toolkit
