#pragma once

#include "engine/src/render/display_list.h"
#include "engine/src/text/font_collection.h"

namespace engine::testing {

// A page as busy as the picker's, in logical pixels: the sixteen hints wrapped at 300 px, every
// weight, monospace, an ellipsis, rounded boxes with 1-px borders, a gradient under a rounded
// clip and an opacity layer. Returns the size it needs.
Size recordGoldenScene(DisplayList& list, FontCollection& fonts);

}  // namespace engine::testing
