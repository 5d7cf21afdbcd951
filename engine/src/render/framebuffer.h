#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/src/render/color.h"
#include "engine/src/render/geometry.h"

namespace engine {

// A premultiplied 32-bit image (see premultiply() for the pixel layout), rows top to bottom with
// no padding, plus the rectangles repainted since the window last presented it.
class Framebuffer {
 public:
  Framebuffer() = default;
  Framebuffer(int width, int height);  // transparent

  // Drops the contents when the size changes; everything counts as damaged.
  void resize(int width, int height);

  int width() const { return _width; }
  int height() const { return _height; }
  IRect bounds() const { return {0, 0, _width, _height}; }
  uint32_t* row(int y) { return _pixels.data() + static_cast<size_t>(y) * _width; }
  const uint32_t* row(int y) const { return _pixels.data() + static_cast<size_t>(y) * _width; }
  uint32_t pixel(int x, int y) const { return row(y)[x]; }
  std::span<const uint32_t> pixels() const { return _pixels; }

  void fill(const IRect& area, uint32_t premultipliedPixel);

  void addDamage(const IRect& area);
  const std::vector<IRect>& damage() const { return _damage; }
  // Hands the damage to the presenter and forgets it.
  std::vector<IRect> takeDamage();

 private:
  int _width = 0;
  int _height = 0;
  std::vector<uint32_t> _pixels;
  std::vector<IRect> _damage;
};

}  // namespace engine
