#include "engine/src/render/framebuffer.h"

#include <algorithm>
#include <utility>

namespace engine {

Framebuffer::Framebuffer(int width, int height) { resize(width, height); }

Framebuffer::Framebuffer(const Framebuffer& other)
    : _width(other._width),
      _height(other._height),
      _pixels(other.pixels().begin(), other.pixels().end()),
      _data(_pixels.data()),
      _damage(other._damage) {}

Framebuffer& Framebuffer::operator=(const Framebuffer& other) {
  if (this != &other) *this = Framebuffer(other);
  return *this;
}

Framebuffer::Framebuffer(Framebuffer&& other) noexcept
    : _width(std::exchange(other._width, 0)),
      _height(std::exchange(other._height, 0)),
      _pixels(std::move(other._pixels)),
      _data(std::exchange(other._data, nullptr)),
      _damage(std::move(other._damage)) {}

Framebuffer& Framebuffer::operator=(Framebuffer&& other) noexcept {
  _width = std::exchange(other._width, 0);
  _height = std::exchange(other._height, 0);
  _pixels = std::move(other._pixels);
  _data = std::exchange(other._data, nullptr);
  _damage = std::move(other._damage);
  return *this;
}

void Framebuffer::resize(int width, int height, uint32_t* memory) {
  width = std::max(0, width);
  height = std::max(0, height);
  const uint32_t* wanted = memory ? memory : _pixels.empty() ? nullptr : _pixels.data();
  if (width == _width && height == _height && wanted == _data && _data) return;
  _width = width;
  _height = height;
  const size_t count = static_cast<size_t>(width) * height;
  if (memory) {
    std::vector<uint32_t>().swap(_pixels);
    std::fill_n(memory, count, 0u);
    _data = memory;
  } else {
    _pixels.assign(count, 0);
    _data = _pixels.data();
  }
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
