#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/src/runtime/app_api.h"
#include "toolkit/src/core/geometry.h"
#include "toolkit/src/core/paint.h"
#include "toolkit/src/core/path.h"

namespace toolkit {

class Paragraph;

// Records drawing into the engine's display list for the frame being built. Valid only while
// the engine's frame callback runs.
class Canvas {
 public:
  Canvas(const EngineAppApi& api, EngineCanvas* canvas) : _api(api), _canvas(canvas) {}

  void save() { _api.save(_canvas); }
  void saveLayer(float opacity) { _api.saveLayer(_canvas, opacity); }
  void restore() { _api.restore(_canvas); }
  void translate(float dx, float dy) { _api.translate(_canvas, dx, dy); }
  void clipRect(const Rect& r);
  void clipRoundedRect(const Rect& r, const Radii& radii);
  void fillRect(const Rect& r, const Paint& paint);
  void fillRoundedRect(const Rect& r, const Radii& radii, const Paint& paint);
  void fillOval(const Rect& r, const Paint& paint);
  void fillPath(const Path& path, const Paint& paint);
  // A border of `width` inside the edge of the (rounded) rectangle.
  void border(const Rect& r, const Radii& radii, float width, const Paint& paint);
  void drawParagraph(const Paragraph& paragraph, Point at);

  // Retained groups, where the engine has them: a later frame can replace one group's content
  // alone (see the application interface). repaintGroup is false where it cannot; the frame is
  // then drawn whole.
  void beginGroup(std::uint64_t id) {
    if (_hasGroups()) _api.beginGroup(_canvas, id);
  }
  void endGroup() {
    if (_hasGroups()) _api.endGroup(_canvas);
  }
  bool repaintGroup(std::uint64_t id) {
    return _hasGroups() && _api.repaintGroup(_canvas, id) != 0;
  }

 private:
  // An older engine's table ends before the group calls.
  bool _hasGroups() const {
    return _api.size >= offsetof(EngineAppApi, repaintGroup) + sizeof(_api.repaintGroup) &&
           _api.repaintGroup != nullptr;
  }

  const EngineAppApi& _api;
  EngineCanvas* _canvas{};
};

}  // namespace toolkit
