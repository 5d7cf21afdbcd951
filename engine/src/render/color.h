#pragma once

#include <algorithm>
#include <cstdint>

namespace engine {

// An 8-bit sRGB colour with straight (not premultiplied) alpha.
struct Color {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  uint8_t a = 255;

  static constexpr Color rgb(uint8_t r, uint8_t g, uint8_t b) { return {r, g, b, 255}; }
  static constexpr Color rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { return {r, g, b, a}; }
  // From 0xAARRGGBB.
  static constexpr Color fromArgb(uint32_t argb) {
    return {static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8),
            static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 24)};
  }
  constexpr Color withAlpha(uint8_t alpha) const { return {r, g, b, alpha}; }
  friend bool operator==(const Color&, const Color&) = default;
};

// x * y / 255, rounded to nearest, for 8-bit values.
constexpr uint32_t mul255(uint32_t x, uint32_t y) {
  uint32_t t = x * y + 128;
  return (t + (t >> 8)) >> 8;
}

// The framebuffer's pixel: premultiplied 0xAARRGGBB in a native 32-bit word (B, G, R, A in memory
// on little-endian machines, which is what both window systems take).
constexpr uint32_t premultiply(Color c) {
  return (uint32_t{c.a} << 24) | (mul255(c.r, c.a) << 16) | (mul255(c.g, c.a) << 8) |
         mul255(c.b, c.a);
}

// Every channel of a premultiplied pixel times k / 255, two channels per multiply.
constexpr uint32_t scalePixel(uint32_t p, uint32_t k) {
  uint32_t rb = (p & 0x00FF00FFu) * k + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  uint32_t ag = ((p >> 8) & 0x00FF00FFu) * k + 0x00800080u;
  ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
  return rb | ag;
}

// Source-over of premultiplied pixels.
constexpr uint32_t blendOver(uint32_t src, uint32_t dst) {
  uint32_t sa = src >> 24;
  if (sa == 255) return src;
  return src + scalePixel(dst, 255 - sa);
}

// Back to straight alpha, for image files and tests.
constexpr Color unpremultiply(uint32_t p) {
  uint32_t a = p >> 24;
  if (a == 0) return {0, 0, 0, 0};
  auto un = [a](uint32_t c) {
    return static_cast<uint8_t>(std::min<uint32_t>(255, (c * 255 + a / 2) / a));
  };
  return {un((p >> 16) & 0xFF), un((p >> 8) & 0xFF), un(p & 0xFF), static_cast<uint8_t>(a)};
}

}  // namespace engine
