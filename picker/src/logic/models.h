#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace dapplet {

// Hue in whole degrees (0-359), saturation and lightness in whole percent (0-100).
struct Hsl {
  int h = 0;
  int s = 0;
  int l = 0;
  friend bool operator==(const Hsl&, const Hsl&) = default;
};

// An opaque 24-bit colour as read from a screen pixel. Immutable; the constructor takes the
// channels as given (callers mask them to 8 bits).
class PickedColor {
 public:
  constexpr PickedColor(int red, int green, int blue) : _r(red), _g(green), _b(blue) {}

  constexpr int r() const { return _r; }
  constexpr int g() const { return _g; }
  constexpr int b() const { return _b; }

  // "#" and six upper-case hexadecimal digits, e.g. "#0A141E".
  std::string hex() const;
  // "rgb(18, 52, 86)".
  std::string rgb() const;
  // "hsl(210, 65%, 20%)".
  std::string hsl() const;
  std::string toString() const { return hex(); }

  friend bool operator==(const PickedColor& a, const PickedColor& c) {
    return a._r == c._r && a._g == c._g && a._b == c._b;
  }

 private:
  int _r;
  int _g;
  int _b;
};

Hsl rgbToHsl(int r, int g, int b);

// Reads "#RRGGBB" or "RRGGBB" (blanks around the whole text allowed, either letter case).
// Exactly six plain hexadecimal digits: no sign, no short or alpha forms.
std::optional<PickedColor> parseHex(std::string_view text);

}  // namespace dapplet

template <>
struct std::hash<dapplet::PickedColor> {
  std::size_t operator()(const dapplet::PickedColor& c) const noexcept {
    std::size_t h = std::hash<int>{}(c.r());
    h = h * 31 + std::hash<int>{}(c.g());
    return h * 31 + std::hash<int>{}(c.b());
  }
};
