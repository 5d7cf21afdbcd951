/*
 * Stores the pixels and a list of damaged rectangles, cut to the image, in which no rectangle
 * contains another, though they may overlap. A resize to a new size clears both and marks the
 * whole image damaged.
 */
#include "engine/src/render/framebuffer.h"

#include <algorithm>

namespace engine {

Framebuffer::Framebuffer(int width, int height) { resize(width, height); }

void Framebuffer::resize(int width, int height) {
  width = std::max(0, width);
  height = std::max(0, height);
  if (width == _width && height == _height) return;
  _width = width;
  _height = height;
  _pixels.assign(static_cast<size_t>(width) * height, 0);
  _damage.clear();
  addDamage(bounds());
}

void Framebuffer::fill(const IRect& area, uint32_t pixel) {
  IRect r = area.intersected(bounds());
  for (int y = r.top; y < r.bottom; ++y) std::fill(row(y) + r.left, row(y) + r.right, pixel);
}

void Framebuffer::addDamage(const IRect& area) {
  IRect r = area.intersected(bounds());
  if (r.isEmpty()) return;
  for (IRect& d : _damage) {
    if (d.contains(r)) return;
    // Swallowed rectangles are only blanked here, since erasing would disturb the loop; the erase
    // below removes them.
    if (r.contains(d)) d = IRect{};
  }
  std::erase_if(_damage, [](const IRect& d) { return d.isEmpty(); });
  _damage.push_back(r);
}

std::vector<IRect> Framebuffer::takeDamage() {
  std::vector<IRect> out;
  out.swap(_damage);
  return out;
}

}  // namespace engine
