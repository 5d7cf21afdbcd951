#include "engine/src/render/framebuffer.h"

#include <algorithm>

namespace engine {

Framebuffer::Framebuffer(int width, int height) { resize(width, height); }

void Framebuffer::resize(int width, int height) {
  width = std::max(0, width);
  height = std::max(0, height);
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<size_t>(width) * height, 0);
  damage_.clear();
  addDamage(bounds());
}

void Framebuffer::fill(const IRect& area, uint32_t pixel) {
  IRect r = area.intersected(bounds());
  for (int y = r.top; y < r.bottom; ++y) std::fill(row(y) + r.left, row(y) + r.right, pixel);
}

void Framebuffer::addDamage(const IRect& area) {
  IRect r = area.intersected(bounds());
  if (r.isEmpty()) return;
  for (IRect& d : damage_) {
    if (d.contains(r)) return;
    if (r.contains(d)) d = IRect{};
  }
  std::erase_if(damage_, [](const IRect& d) { return d.isEmpty(); });
  damage_.push_back(r);
}

std::vector<IRect> Framebuffer::takeDamage() {
  std::vector<IRect> out;
  out.swap(damage_);
  return out;
}

}  // namespace engine
