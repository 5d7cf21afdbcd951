/*
 * Paints a rounded surface from back to front: shadow, fill, children, border, ring. The border
 * follows the children so that they cannot cover it, and the ring comes after the clip has been
 * undone because it lies outside the box.
 */
#include "toolkit/src/widgets/decorated_box.h"

#include "toolkit/src/engine/canvas.h"

namespace toolkit {

void paintShadow(PaintContext& context, const Rect& box, float radius, float elevation) {
  if (elevation <= 0) return;
  // Four layers, each a little wider and fainter, offset downwards like a key light above.
  for (int i = 4; i >= 1; --i) {
    // At elevation 4 the spreads are 8, 6, 4 and 2, drawn widest first.
    const float spread = elevation * static_cast<float>(i) * 0.5f;
    const Rect r = box.inflate(spread).translate({0, elevation * 0.6f});
    // Alpha rises 6, 8, 10, 12 towards the narrowest layer, so the overlapping layers are darkest
    // close to the box.
    const int alpha = static_cast<int>(10 - 2 * i + 4);
    context.canvas.fillRoundedRect(r, Radii::all(radius + spread),
                                   Paint::solid(Color::fromArgb(alpha, 0, 0, 0)));
  }
}

void DecoratedBoxView::paint(RenderElement& self, PaintContext& context, Point origin) const {
  const Rect box = Rect::fromPointSize(origin, self.size());
  const Radii radii = Radii::all(_decoration.radius);
  paintShadow(context, box, _decoration.radius, _decoration.elevation);
  if (_decoration.gradient) {
    Paint p = *_decoration.gradient;
    // Gradient positions are relative to the box, so a copy is moved to the origin and the stored
    // decoration stays reusable.
    p.start = p.start + origin;
    p.end = p.end + origin;
    context.canvas.fillRoundedRect(box, radii, p);
  } else if (_decoration.color.alpha() > 0) {
    context.canvas.fillRoundedRect(box, radii, Paint::solid(_decoration.color));
  }
  if (_decoration.clip) {
    context.canvas.save();
    context.canvas.clipRoundedRect(box, radii);
    self.paintChildren(context, origin);
    context.canvas.restore();
  } else {
    self.paintChildren(context, origin);
  }
  if (_decoration.borderWidth > 0 && _decoration.borderColor.alpha() > 0) {
    context.canvas.border(box, radii, _decoration.borderWidth,
                          Paint::solid(_decoration.borderColor));
  }
  if (_decoration.ringWidth > 0 && _decoration.ringColor.alpha() > 0) {
    // Borders are drawn inside their edge: with gap 2 and width 3 the outline grows by 5, and the
    // ring covers the band from 2 to 5 outside the box.
    const float outset = _decoration.ringGap + _decoration.ringWidth;
    context.canvas.border(box.inflate(outset), Radii::all(_decoration.radius + outset),
                          _decoration.ringWidth, Paint::solid(_decoration.ringColor));
  }
}

ViewPtr DecoratedBox(BoxDecoration decoration, ViewPtr child) {
  return make<DecoratedBoxView>(std::move(decoration), std::move(child));
}

}  // namespace toolkit
