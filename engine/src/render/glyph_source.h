#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// A glyph's coverage, one byte per pixel; (left, top) places its top-left pixel relative to the
// pen position on the baseline, y growing downward.
struct GlyphMask {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> coverage;
};

// Where the rasteriser gets glyph images from: a font, which caches them.
class GlyphSource {
 public:
  virtual ~GlyphSource() = default;
  // The mask of `glyph` at an em size of `sizePx` device pixels, drawn with the pen moved right
  // by subpixel / 4 pixel (0-3). The reference stays valid until the next call.
  virtual const GlyphMask& glyphMask(uint32_t glyph, float sizePx, int subpixel) const = 0;
};

}  // namespace engine
