/*
 * Converts the toolkit's rectangles, radii, paths and paints into the engine's plain structs and
 * hands their addresses to the interface table along with the canvas pointer. The structs are
 * locals of the drawing method, so what they point to is only sure to last until the table call
 * returns. Paragraphs need no conversion: their engine handle is passed on directly.
 */
#include "toolkit/src/engine/canvas.h"

#include <vector>

#include "toolkit/src/engine/paragraph.h"

namespace toolkit {

namespace {

// The engine takes edges, not a size: x 10, y 20, width 30, height 40 becomes 10, 20, 40, 60.
EngineRect toEngine(const Rect& r) { return {r.x, r.y, r.right(), r.bottom()}; }

// Radii go clockwise from the top left, so bottom right comes before bottom left.
EngineRoundedRect toEngine(const Rect& r, const Radii& radii) {
  return {toEngine(r), radii.topLeft, radii.topRight, radii.bottomRight, radii.bottomLeft};
}

// The engine's paint borrows the stops for the duration of one call.
struct EnginePaintHolder {
  // Without stops only the colour is set and stopCount stays 0. A holder must not be copied: the
  // copy's paint.stops would still point into the first holder's vector.
  explicit EnginePaintHolder(const Paint& p) {
    paint.argb = p.color.argb();
    if (!p.stops.empty()) {
      stops.reserve(p.stops.size());
      for (const auto& s : p.stops) stops.push_back({s.offset, s.color.argb()});
      paint.stopCount = static_cast<std::uint32_t>(stops.size());
      // Taken after the last push_back, since a growing vector may move its data.
      paint.stops = stops.data();
      paint.startX = p.start.x;
      paint.startY = p.start.y;
      paint.endX = p.end.x;
      paint.endY = p.end.y;
    }
  }
  EnginePaint paint{};
  std::vector<EngineGradientStop> stops;
};

}  // namespace

void Canvas::clipRect(const Rect& r) {
  const EngineRect e = toEngine(r);
  _api.clipRect(_canvas, &e);
}

void Canvas::clipRoundedRect(const Rect& r, const Radii& radii) {
  const EngineRoundedRect e = toEngine(r, radii);
  _api.clipRoundedRect(_canvas, &e);
}

void Canvas::fillRect(const Rect& r, const Paint& paint) {
  const EngineRect e = toEngine(r);
  const EnginePaintHolder p(paint);
  _api.fillRect(_canvas, &e, &p.paint);
}

void Canvas::fillRoundedRect(const Rect& r, const Radii& radii, const Paint& paint) {
  if (radii.isZero()) return fillRect(r, paint);
  const EngineRoundedRect e = toEngine(r, radii);
  const EnginePaintHolder p(paint);
  _api.fillRoundedRect(_canvas, &e, &p.paint);
}

void Canvas::fillOval(const Rect& r, const Paint& paint) {
  const EngineRect e = toEngine(r);
  const EnginePaintHolder p(paint);
  _api.fillOval(_canvas, &e, &p.paint);
}

void Canvas::fillPath(const Path& path, const Paint& paint) {
  EnginePath e{};
  e.verbs = path.verbs().data();
  e.verbCount = path.verbs().size();
  e.points = path.coordinates().data();
  // Coordinates lie flat as x, y pairs: 6 floats are 3 points.
  e.pointCount = path.coordinates().size() / 2;
  e.fillRule =
      path.fillRule() == Path::FillRule::kEvenOdd ? ENGINE_FILL_EVENODD : ENGINE_FILL_NONZERO;
  const EnginePaintHolder p(paint);
  _api.fillPath(_canvas, &e, &p.paint);
}

void Canvas::border(const Rect& r, const Radii& radii, float width, const Paint& paint) {
  const EngineRoundedRect e = toEngine(r, radii);
  const EnginePaintHolder p(paint);
  _api.border(_canvas, &e, width, &p.paint);
}

void Canvas::drawParagraph(const Paragraph& paragraph, Point at) {
  // A default-constructed paragraph, or one the engine failed to create, has a null handle and
  // draws nothing.
  if (paragraph.valid()) _api.drawParagraph(_canvas, paragraph.handle(), at.x, at.y);
}

}  // namespace toolkit
