#pragma once

#include "toolkit/src/core/view_kinds.h"

namespace korvel {

// The maker's mark: a rounded square with a primary-to-tertiary gradient and a heavy "K" in its
// centre, `size` logical pixels on each side.
toolkit::ViewPtr KorvelLogo(float size);

}  // namespace korvel
