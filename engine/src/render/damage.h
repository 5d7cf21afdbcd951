#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/src/render/display_list.h"

namespace engine {

// Joins damage rectangles that overlap or lie so close that one repaint of their union costs
// little more than two, and keeps the list short: each rectangle means one more replay.
std::vector<IRect> mergeDamage(std::span<const IRect> rects);

// What must be repainted to turn the picture of `before` into that of `after`, within
// `viewport`. Lists that differ only in drawing ops damage those ops' areas, old and new; a
// difference in structure (saves, transforms, clips, layers, count) damages the whole viewport.
std::vector<IRect> computeDamage(const DisplayList& before, const DisplayList& after,
                                 const IRect& viewport);

// Replaces the ops of group `id` in `list` by `ops` (recorded in the coordinates the group had)
// and adds the device area that changed, old content and new, to `damage`. Groups nested in the
// old content are gone. False, and nothing changed, when the list holds no such group.
bool replaceGroup(DisplayList& list, uint64_t id, std::span<const DisplayOp> ops,
                  const IRect& viewport, std::vector<IRect>& damage);

}  // namespace engine
