#pragma once

#include <algorithm>

#include "engine/src/runtime/app_api.h"
#include "toolkit/tests/harness/test_backend.h"

namespace toolkit::testing {

// Sets the canvas calls of `api` that draw shapes or change the transform or clip to record
// each call with `Sink::record(canvas, op)`, then to make the same call on `Sink::next()` when
// that is not null. Texts differ between the backends and stay theirs. The calls carry no data
// of ours, hence a type instead of an object.
template <class Sink>
void recordCanvasCalls(EngineAppApi& api) {
  // Fills record their colour, or a gradient's first.
  static constexpr auto colour = [](const EnginePaint* p) {
    return p->stopCount ? p->stops[0].argb : p->argb;
  };
  api.save = [](EngineCanvas* c) {
    Sink::record(c, {.kind = "save"});
    if (const EngineAppApi* n = Sink::next()) n->save(c);
  };
  api.saveLayer = [](EngineCanvas* c, float opacity) {
    Sink::record(c, {.kind = "saveLayer", .opacity = opacity});
    if (const EngineAppApi* n = Sink::next()) n->saveLayer(c, opacity);
  };
  api.restore = [](EngineCanvas* c) {
    Sink::record(c, {.kind = "restore"});
    if (const EngineAppApi* n = Sink::next()) n->restore(c);
  };
  api.translate = [](EngineCanvas* c, float dx, float dy) {
    Sink::record(c, {.kind = "translate", .left = dx, .top = dy});
    if (const EngineAppApi* n = Sink::next()) n->translate(c, dx, dy);
  };
  api.scale = [](EngineCanvas* c, float sx, float sy) {
    Sink::record(c, {.kind = "scale", .left = sx, .top = sy});
    if (const EngineAppApi* n = Sink::next()) n->scale(c, sx, sy);
  };
  api.clipRect = [](EngineCanvas* c, const EngineRect* r) {
    Sink::record(c, rectOp("clipRect", *r, 0));
    if (const EngineAppApi* n = Sink::next()) n->clipRect(c, r);
  };
  api.clipRoundedRect = [](EngineCanvas* c, const EngineRoundedRect* r) {
    CanvasOp op = rectOp("clipRoundedRect", r->rect, 0);
    op.radius = r->topLeft;
    Sink::record(c, op);
    if (const EngineAppApi* n = Sink::next()) n->clipRoundedRect(c, r);
  };
  api.fillRect = [](EngineCanvas* c, const EngineRect* r, const EnginePaint* p) {
    Sink::record(c, rectOp("fillRect", *r, colour(p)));
    if (const EngineAppApi* n = Sink::next()) n->fillRect(c, r, p);
  };
  api.fillRoundedRect = [](EngineCanvas* c, const EngineRoundedRect* r, const EnginePaint* p) {
    CanvasOp op = rectOp("fillRoundedRect", r->rect, colour(p));
    op.radius = r->topLeft;
    Sink::record(c, op);
    if (const EngineAppApi* n = Sink::next()) n->fillRoundedRect(c, r, p);
  };
  api.fillOval = [](EngineCanvas* c, const EngineRect* r, const EnginePaint* p) {
    Sink::record(c, rectOp("fillOval", *r, p->argb));
    if (const EngineAppApi* n = Sink::next()) n->fillOval(c, r, p);
  };
  api.fillPath = [](EngineCanvas* c, const EnginePath* path, const EnginePaint* p) {
    EngineRect bounds{1e9f, 1e9f, -1e9f, -1e9f};
    for (std::size_t i = 0; i < path->pointCount; ++i) {
      bounds.left = std::min(bounds.left, path->points[2 * i]);
      bounds.top = std::min(bounds.top, path->points[2 * i + 1]);
      bounds.right = std::max(bounds.right, path->points[2 * i]);
      bounds.bottom = std::max(bounds.bottom, path->points[2 * i + 1]);
    }
    Sink::record(c, rectOp("fillPath", bounds, p->argb));
    if (const EngineAppApi* n = Sink::next()) n->fillPath(c, path, p);
  };
  api.border = [](EngineCanvas* c, const EngineRoundedRect* r, float width, const EnginePaint* p) {
    CanvasOp op = rectOp("border", r->rect, p->argb);
    op.radius = width;
    Sink::record(c, op);
    if (const EngineAppApi* n = Sink::next()) n->border(c, r, width, p);
  };
}

}  // namespace toolkit::testing
