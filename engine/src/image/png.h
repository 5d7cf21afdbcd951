#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/src/render/color.h"
#include "engine/src/render/framebuffer.h"

namespace engine {

// Straight-alpha 8-bit RGBA pixels, rows top to bottom: what a PNG file holds.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<Color> pixels;
  Color at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

Image imageOf(const Framebuffer& framebuffer);

// False when the file cannot be written or the image is empty.
bool writePng(const std::string& utf8Path, const Image& image);
inline bool writePng(const std::string& utf8Path, const Framebuffer& framebuffer) {
  return writePng(utf8Path, imageOf(framebuffer));
}

std::optional<Image> readPng(const std::string& utf8Path);

}  // namespace engine
