#pragma once

#include <vector>

#include "toolkit/src/core/view_kinds.h"

namespace toolkit {

// Children on top of each other, each given the whole space; the last is on top.
ViewPtr Stack(std::vector<ViewPtr> children);

}  // namespace toolkit
