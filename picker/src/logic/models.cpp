/*
 * Turns a picked colour into its hex, rgb and hsl texts and reads a hex text back. Only hex()
 * masks the channels to 8 bits; rgb() and hsl() use them as stored.
 */
#include "picker/src/logic/models.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace dapplet {

std::string PickedColor::hex() const {
  // Seven characters and the terminating zero; the masks below keep each channel to two digits, so
  // the text fits.
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", _r & 0xFF, _g & 0xFF, _b & 0xFF);
  return text;
}

std::string PickedColor::rgb() const {
  return "rgb(" + std::to_string(_r) + ", " + std::to_string(_g) + ", " + std::to_string(_b) + ")";
}

std::string PickedColor::hsl() const {
  const Hsl v = rgbToHsl(_r, _g, _b);
  return "hsl(" + std::to_string(v.h) + ", " + std::to_string(v.s) + "%, " + std::to_string(v.l) +
         "%)";
}

Hsl rgbToHsl(int r, int g, int b) {
  const double rn = r / 255.0;
  const double gn = g / 255.0;
  const double bn = b / 255.0;
  const double max = std::max({rn, gn, bn});
  const double min = std::min({rn, gn, bn});
  const double l = (max + min) / 2;
  // std::round rounds halves away from zero; every value here is non-negative.
  const int lightness = static_cast<int>(std::round(l * 100));
  // Greys leave here, since d would be 0 and is a divisor below.
  if (max == min) return {0, 0, lightness};

  const double d = max - min;
  // For (18, 52, 86), d is 0.267 and max + min is 0.408, which gives 65%.
  const double s = l > 0.5 ? d / (2 - max - min) : d / (max + min);
  double h;
  if (max == rn) {
    // Adding 6 keeps the hue from going negative: (255, 0, 128) gives 330, not -30.
    h = ((gn - bn) / d + (gn < bn ? 6 : 0)) * 60;
  } else if (max == gn) {
    h = ((bn - rn) / d + 2) * 60;
  } else {
    h = ((rn - gn) / d + 4) * 60;
  }
  // A hue just under 360 rounds up to 360, which is 0.
  const int hue = static_cast<int>(std::round(h)) % 360;
  return {hue, static_cast<int>(std::round(s * 100)), lightness};
}

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<PickedColor> parseHex(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  // Removes one '#' only, so "##0A141E" fails the length check.
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  if (text.size() != 6) return std::nullopt;
  int value = 0;
  for (char c : text) {
    const int digit = hexDigit(c);
    if (digit < 0) return std::nullopt;
    // Six digits reach at most 0xFFFFFF, so int cannot overflow.
    value = value * 16 + digit;
  }
  return PickedColor((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

}  // namespace dapplet
