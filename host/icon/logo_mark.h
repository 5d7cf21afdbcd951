#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/src/image/png.h"
#include "engine/src/render/display_list.h"

namespace ostrel_icon {

// The maker's logo mark in the colours of a scheme: a rounded square filled with a diagonal
// gradient, and a centred extra-bold "K".
struct LogoColors {
  uint32_t primary;    // top-left end of the gradient, 0xAARRGGBB
  uint32_t tertiary;   // bottom-right end
  uint32_t onPrimary;  // the letter
};

// The light scheme of the maker's theme: what the application icon shows.
LogoColors LightLogoColors();

// Records the mark, `size` pixels square, with its top left at the origin.
void DrawLogoMark(engine::DisplayList& list, float size, const LogoColors& colors);

// The application icon: the mark in the light scheme, one image for each size, on transparency.
std::vector<engine::Image> DrawApplicationIcon(std::initializer_list<int> sizes);

}  // namespace ostrel_icon
