#pragma once

#include "toolkit/src/color/color.h"
#include "toolkit/src/core/view_kinds.h"
#include "toolkit/src/icons/icons.h"

namespace toolkit {

// An icon `size` logical pixels square, in one colour (the inherited icon colour when unset).
// Its origin is snapped to whole pixels so that edges on the grid stay sharp.
class IconView final : public RenderView {
 public:
  IconView(IconData icon, float size, Color color) : _icon(icon), _size(size), _color(color) {}
  IconData icon() const { return _icon; }
  Size layout(RenderElement& self, const Constraints& constraints) const override;
  void paint(RenderElement& self, PaintContext& context, Point origin) const override;

 private:
  IconData _icon{};
  float _size{};
  Color _color{};
};

// The colour of icons below that name none.
struct IconColor {
  Color color;
};

ViewPtr Icon(IconData icon, float size = 24, Color color = Color());

}  // namespace toolkit
