#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "engine/src/render/geometry.h"
#include "engine/src/render/path.h"

namespace engine {

// A run of pixels on one row with the same coverage (0-255).
struct CoverageSpan {
  int x = 0;
  int length = 0;
  uint8_t coverage = 0;
};

// Anti-aliased scan conversion by exact area coverage. Each edge adds, to the pixel cells it
// crosses, the signed area it bounds to its right; a sweep along each row turns the running sum
// into coverage, so the inside of a large shape costs one span per row, not one value per pixel.
// The result inside the clip does not depend on the clip: a partial repaint matches a full one.
class CoverageRasterizer {
 public:
  // Starts a new shape; nothing outside `clip` is produced.
  void reset(const IRect& clip);
  // Adds the contours of a path given in device pixels; curves are flattened here.
  void addPath(const Path& devicePath);
  void addLine(Point a, Point b);
  // Emits the covered spans of each row, top to bottom, left to right.
  void sweep(FillRule rule, const std::function<void(int y, std::span<const CoverageSpan>)>& sink);

 private:
  struct Cell {
    int y;
    int x;
    int cover;  // sum of signed heights crossing the cell, in 1/256 px
    int area;   // sum of height x (twice the mean x offset within the cell)
  };
  void _addFixedLine(int x0, int y0, int x1, int y1);
  void _addRowSegment(int row, int xa, int ya, int xb, int yb);
  void _addCell(int row, int cx, int cover, int area);

  IRect _clip;
  std::vector<Cell> _cells;
  std::vector<CoverageSpan> _spans;
};

}  // namespace engine
