#pragma once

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

}  // namespace engine
