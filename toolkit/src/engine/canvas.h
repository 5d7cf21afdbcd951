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
  Canvas(const EngineAppApi& api, EngineCanvas* canvas) : api_(api), canvas_(canvas) {}

  void save() { api_.save(canvas_); }
  void saveLayer(float opacity) { api_.saveLayer(canvas_, opacity); }
  void restore() { api_.restore(canvas_); }
  void translate(float dx, float dy) { api_.translate(canvas_, dx, dy); }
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
    if (hasGroups()) api_.beginGroup(canvas_, id);
  }
  void endGroup() {
    if (hasGroups()) api_.endGroup(canvas_);
  }
  bool repaintGroup(std::uint64_t id) { return hasGroups() && api_.repaintGroup(canvas_, id) != 0; }

 private:
  // An older engine's table ends before the group calls.
  bool hasGroups() const {
    return api_.size >= offsetof(EngineAppApi, repaintGroup) + sizeof(api_.repaintGroup) &&
           api_.repaintGroup != nullptr;
  }

  const EngineAppApi& api_;
  EngineCanvas* canvas_{};
};

}  // namespace toolkit
