#include "engine/src/render/framebuffer.h"

#include <algorithm>
#include <utility>

namespace engine {

Framebuffer::Framebuffer(int width, int height) { resize(width, height); }

Framebuffer::Framebuffer(const Framebuffer& other)
    : width_(other.width_),
      height_(other.height_),
      pixels_(other.pixels().begin(), other.pixels().end()),
      data_(pixels_.data()),
      damage_(other.damage_) {}

Framebuffer& Framebuffer::operator=(const Framebuffer& other) {
  if (this != &other) *this = Framebuffer(other);
  return *this;
}

Framebuffer::Framebuffer(Framebuffer&& other) noexcept
    : width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)),
      pixels_(std::move(other.pixels_)),
      data_(std::exchange(other.data_, nullptr)),
      damage_(std::move(other.damage_)) {}

Framebuffer& Framebuffer::operator=(Framebuffer&& other) noexcept {
  width_ = std::exchange(other.width_, 0);
  height_ = std::exchange(other.height_, 0);
  pixels_ = std::move(other.pixels_);
  data_ = std::exchange(other.data_, nullptr);
  damage_ = std::move(other.damage_);
  return *this;
}

void Framebuffer::resize(int width, int height, uint32_t* memory) {
  width = std::max(0, width);
  height = std::max(0, height);
  const uint32_t* wanted = memory ? memory : pixels_.empty() ? nullptr : pixels_.data();
  if (width == width_ && height == height_ && wanted == data_ && data_) return;
  width_ = width;
  height_ = height;
  const size_t count = static_cast<size_t>(width) * height;
  if (memory) {
    std::vector<uint32_t>().swap(pixels_);
    std::fill_n(memory, count, 0u);
    data_ = memory;
  } else {
    pixels_.assign(count, 0);
    data_ = pixels_.data();
  }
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
