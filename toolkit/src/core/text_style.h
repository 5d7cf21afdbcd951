/*
 * Describes how a run of text looks, as a value that can be compared field by field and varied
 * without touching the original.
 */
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/src/color/color.h"

namespace toolkit {

enum class TextAlign : std::uint8_t { kStart, kCenter, kEnd };

struct TextStyle {
  std::string family = "sans-serif";
  float size = 14;
  int weight = 400;
  Color color{0xFF000000};
  // A multiple of the size; 0 for the font's own.
  float lineHeight = 0;
  bool underline = false;

  // Works on a full copy, so fields other than the colour carry over and calls can be chained.
  TextStyle withColor(Color c) const {
    TextStyle s = *this;
    s.color = c;
    return s;
  }
  TextStyle withWeight(int w) const {
    TextStyle s = *this;
    s.weight = w;
    return s;
  }
  TextStyle withFamily(std::string f) const {
    TextStyle s = *this;
    s.family = std::move(f);
    return s;
  }
  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

}  // namespace toolkit
