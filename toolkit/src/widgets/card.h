#pragma once

#include "toolkit/src/core/view_kinds.h"

namespace toolkit {

// A line across the available width, taking the theme's divider space.
ViewPtr Divider();

// A surface in the theme's card style (fill, corner radius, inner border); the child is
// clipped to its shape.
ViewPtr Card(const ViewPtr& child);

}  // namespace toolkit
