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
  // A copy owns its pixels, wherever the original's live.
  Framebuffer(const Framebuffer& other);
  Framebuffer& operator=(const Framebuffer& other);
  Framebuffer(Framebuffer&& other) noexcept;
  Framebuffer& operator=(Framebuffer&& other) noexcept;
  ~Framebuffer() = default;

  // Drops the contents when the size changes; everything counts as damaged. With `memory`
  // (width x height pixels that the caller keeps for as long as this size lasts) the pixels live
  // there, so a presenter that reads them from it needs no copy.
  void resize(int width, int height, uint32_t* memory = nullptr);

  int width() const { return _width; }
  int height() const { return _height; }
  IRect bounds() const { return {0, 0, _width, _height}; }
  uint32_t* row(int y) { return _data + static_cast<size_t>(y) * _width; }
  const uint32_t* row(int y) const { return _data + static_cast<size_t>(y) * _width; }
  uint32_t pixel(int x, int y) const { return row(y)[x]; }
  std::span<const uint32_t> pixels() const {
    return {_data, static_cast<size_t>(_width) * _height};
  }

  void fill(const IRect& area, uint32_t premultipliedPixel);

  void addDamage(const IRect& area);
  const std::vector<IRect>& damage() const { return _damage; }
  // Hands the damage to the presenter and forgets it.
  std::vector<IRect> takeDamage();

 private:
  int _width = 0;
  int _height = 0;
  std::vector<uint32_t> _pixels;  // empty while the pixels live in the caller's memory
  uint32_t* _data = nullptr;
  std::vector<IRect> _damage;
};

}  // namespace engine
