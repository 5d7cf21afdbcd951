#pragma once

#include <string>
#include <vector>

#include "engine/src/image/png.h"

namespace ostrel_icon {

// A Windows icon file holding each image as a 32-bit bitmap with straight alpha (and the
// one-bit mask that older readers want). Images are square, 1 to 256 pixels.
std::string EncodeIco(const std::vector<engine::Image>& images);

}  // namespace ostrel_icon
