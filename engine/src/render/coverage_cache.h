#pragma once

#include <cstdint>
#include <vector>

#include "engine/src/render/coverage_rasterizer.h"
#include "engine/src/render/geometry.h"
#include "engine/src/render/path.h"

namespace engine {

// A span of a shape's coverage on row y.
struct RowSpan {
  int y = 0;
  int x = 0;
  int length = 0;
  uint8_t coverage = 0;
};

// The coverage of the shapes filled lately, kept for the next frames. An animation that changes
// only a colour (a swatch fading to a new one, the card under it) fills the same outlines in the
// same clip at every step: they are scan-converted once, not at each step. Shapes are matched
// exactly (every point, the fill rule and the clip), so a kept shape gives the same pixels.
class CoverageCache {
 public:
  // The spans of `devicePath` (in device pixels, filled by its own rule) inside `clip`, top to
  // bottom: kept ones, or new ones from `rasterizer`. Valid until the next call.
  const std::vector<RowSpan>& spans(const Path& devicePath, const IRect& clip,
                                    CoverageRasterizer& rasterizer);

  // A frame fills a few dozen shapes; the kept ones are the latest, and none is large.
  static constexpr std::size_t kCapacity = 16;
  static constexpr std::size_t kLargestKept = 2048;  // spans

 private:
  struct Entry {
    Path path;
    IRect clip;
    std::vector<RowSpan> spans;
    std::uint64_t lastUse = 0;
  };

  std::vector<Entry> _entries;
  std::vector<RowSpan> _unkept;
  std::uint64_t _uses = 0;
};

}  // namespace engine
