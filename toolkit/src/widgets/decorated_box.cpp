#include "toolkit/src/widgets/decorated_box.h"

#include "toolkit/src/engine/canvas.h"

namespace toolkit {

void paintShadow(PaintContext& context, const Rect& box, float radius, float elevation) {
  if (elevation <= 0) return;
  // Four layers, each a little wider and fainter, offset downwards like a key light above.
  for (int i = 4; i >= 1; --i) {
    const float spread = elevation * static_cast<float>(i) * 0.5f;
    const Rect r = box.inflate(spread).translate({0, elevation * 0.6f});
    const int alpha = static_cast<int>(10 - 2 * i + 4);
    context.canvas.fillRoundedRect(r, Radii::all(radius + spread),
                                   Paint::solid(Color::fromArgb(alpha, 0, 0, 0)));
  }
}

void DecoratedBoxView::paint(RenderElement& self, PaintContext& context, Point origin) const {
  const Rect box = Rect::fromPointSize(origin, self.size());
  const Radii radii = Radii::all(decoration_.radius);
  paintShadow(context, box, decoration_.radius, decoration_.elevation);
  if (decoration_.gradient) {
    Paint p = *decoration_.gradient;
    p.start = p.start + origin;
    p.end = p.end + origin;
    context.canvas.fillRoundedRect(box, radii, p);
  } else if (decoration_.color.alpha() > 0) {
    context.canvas.fillRoundedRect(box, radii, Paint::solid(decoration_.color));
  }
  if (decoration_.clip) {
    context.canvas.save();
    context.canvas.clipRoundedRect(box, radii);
    self.paintChildren(context, origin);
    context.canvas.restore();
  } else {
    self.paintChildren(context, origin);
  }
  if (decoration_.borderWidth > 0 && decoration_.borderColor.alpha() > 0) {
    context.canvas.border(box, radii, decoration_.borderWidth,
                          Paint::solid(decoration_.borderColor));
  }
  if (decoration_.ringWidth > 0 && decoration_.ringColor.alpha() > 0) {
    const float outset = decoration_.ringGap + decoration_.ringWidth;
    context.canvas.border(box.inflate(outset), Radii::all(decoration_.radius + outset),
                          decoration_.ringWidth, Paint::solid(decoration_.ringColor));
  }
}

ViewPtr DecoratedBox(BoxDecoration decoration, ViewPtr child) {
  return make<DecoratedBoxView>(std::move(decoration), std::move(child));
}

}  // namespace toolkit
