#pragma once

#include <optional>

#include "engine/src/render/display_list.h"

namespace engine {

// The area a drawing op can touch, in the list's coordinates.
inline Rect localBounds(const op::FillRect& o) { return o.rect; }
inline Rect localBounds(const op::FillRoundedRect& o) { return o.rect.rect; }
inline Rect localBounds(const op::FillOval& o) { return o.bounds; }
inline Rect localBounds(const op::FillPath& o) { return o.path->bounds(); }
inline Rect localBounds(const op::Border& o) { return o.rect.rect; }
inline Rect localBounds(const op::Glyphs& o) {
  return o.run->bounds.translated(o.origin.x, o.origin.y);
}

// Device pixels that a shape with these local bounds can touch, anti-aliasing included.
IRect deviceBounds(const Rect& local, const Transform& transform);

// The same for any op; nothing for ops that only change state.
std::optional<IRect> deviceBounds(const DisplayOp& op, const Transform& transform);

}  // namespace engine
