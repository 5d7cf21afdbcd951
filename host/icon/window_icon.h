#pragma once

#include <cstddef>
#include <cstdint>

namespace ostrel_icon {

// The application icon for an X window's icon property, drawn at build time: for each size,
// width, height and then that many ARGB pixels (straight alpha), 16 to 256 pixels square.
extern const std::uint32_t kWindowIcon[];
extern const std::size_t kWindowIconLength;

}  // namespace ostrel_icon
