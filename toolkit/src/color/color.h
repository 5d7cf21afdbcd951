#pragma once

#include <cstdint>

namespace toolkit {

// An sRGB colour with 8 bits per channel and straight (not premultiplied) alpha, packed as
// 0xAARRGGBB. A value: cheap to copy, compared channel by channel.
class Color {
 public:
  // Transparent black.
  constexpr Color() = default;
  constexpr explicit Color(std::uint32_t argb) : _argb(argb) {}

  // Channels are taken modulo 256.
  static constexpr Color fromArgb(int alpha, int red, int green, int blue) {
    return Color((static_cast<std::uint32_t>(alpha & 0xFF) << 24) |
                 (static_cast<std::uint32_t>(red & 0xFF) << 16) |
                 (static_cast<std::uint32_t>(green & 0xFF) << 8) |
                 static_cast<std::uint32_t>(blue & 0xFF));
  }
  static constexpr Color fromRgb(int red, int green, int blue) {
    return fromArgb(0xFF, red, green, blue);
  }

  constexpr std::uint32_t argb() const { return _argb; }
  constexpr int alpha() const { return static_cast<int>(_argb >> 24); }
  constexpr int red() const { return static_cast<int>((_argb >> 16) & 0xFF); }
  constexpr int green() const { return static_cast<int>((_argb >> 8) & 0xFF); }
  constexpr int blue() const { return static_cast<int>(_argb & 0xFF); }

  // The same colour with its alpha replaced by `opacity` (clamped to 0..1) of full, rounded to
  // the nearest step: 0.5 gives 128.
  Color withOpacity(double opacity) const;

  friend constexpr bool operator==(Color, Color) = default;

 private:
  std::uint32_t _argb = 0;
};

}  // namespace toolkit
