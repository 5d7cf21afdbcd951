#include "engine/src/render/coverage_rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace engine {

namespace {

constexpr int kShift = 8;  // 1/256 pixel precision
constexpr int kOne = 1 << kShift;
// Far enough outside any framebuffer, small enough that fixed-point products fit in 64 bits.
constexpr float kLimit = 1 << 20;
// The largest distance, in pixels, between a flattened curve and the true one. An edge moved by
// 0.05 px changes the coverage of a pixel it crosses by at most 5 % (13 of 255 levels), and a 16 px
// rounded corner still takes only 11 segments.
constexpr float kFlatness = 0.05f;

int toFixed(float v) {
  v = std::clamp(v, -kLimit, kLimit);
  return static_cast<int>(std::floor(v * kOne + 0.5f));
}

// Rounds toward negative infinity, so the edge position at a boundary is the same whichever
// direction the edge runs.
long long floorDiv(long long a, long long b) {
  long long q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

float length(Point p) { return std::sqrt(p.x * p.x + p.y * p.y); }

// A curve cut into n equal parameter steps strays from each chord by at most |B''| / (8 n^2), so
// n = sqrt(deviation / kFlatness) segments keep it within kFlatness, where `deviation` is the
// curve's max |B''| / 8 (worked out for quads and cubics where this is called). The cap keeps one
// huge curve from filling memory with cells.
int segmentsFor(float deviation) {
  if (!(deviation > 0)) return 1;
  float n = std::ceil(std::sqrt(deviation / kFlatness));
  return static_cast<int>(std::clamp(n, 1.f, 256.f));
}

}  // namespace

void CoverageRasterizer::reset(const IRect& clip) {
  _clip = clip;
  _cells.clear();
}

void CoverageRasterizer::_addCell(int row, int cx, int cover, int area) {
  if (cx >= _clip.right) return;  // does not reach any pixel left of the clip's right edge
  if (cx < _clip.left) {
    // Everything left of the clip only matters through its cover.
    cx = _clip.left;
    area = 0;
  }
  if (!_cells.empty() && _cells.back().y == row && _cells.back().x == cx) {
    _cells.back().cover += cover;
    _cells.back().area += area;
  } else {
    _cells.push_back({row, cx, cover, area});
  }
}

void CoverageRasterizer::_addRowSegment(int row, int xa, int ya, int xb, int yb) {
  int dy = yb - ya;
  if (dy == 0) return;
  int ca = xa >> kShift;
  int cb = xb >> kShift;
  if (ca == cb) {
    int base = ca << kShift;
    _addCell(row, ca, dy, dy * ((xa - base) + (xb - base)));
    return;
  }
  // Walk the cells the segment crosses, splitting it at each vertical cell boundary.
  long long dx = xb - xa;
  int step = xb > xa ? 1 : -1;
  int px = xa;
  int py = ya;
  for (int c = ca;; c += step) {
    int base = c << kShift;
    if (c == cb) {
      int h = yb - py;
      if (h != 0) _addCell(row, c, h, h * ((px - base) + (xb - base)));
      break;
    }
    int boundary = step > 0 ? base + kOne : base;
    int qy = ya + static_cast<int>(floorDiv(1LL * dy * (boundary - xa), dx));
    int h = qy - py;
    if (h != 0) _addCell(row, c, h, h * ((px - base) + (boundary - base)));
    px = boundary;
    py = qy;
  }
}

void CoverageRasterizer::_addFixedLine(int x0, int y0, int x1, int y1) {
  if (y0 == y1) return;
  int top = _clip.top << kShift;
  int bottom = _clip.bottom << kShift;
  int ylo = std::max(std::min(y0, y1), top);
  int yhi = std::min(std::max(y0, y1), bottom);
  if (ylo >= yhi) return;
  long long dx = x1 - x0;
  long long dy = y1 - y0;
  auto xAt = [&](int y) {
    if (y == y0) return x0;
    if (y == y1) return x1;
    return x0 + static_cast<int>(floorDiv(dx * (y - y0), dy));
  };
  int firstRow = ylo >> kShift;
  int lastRow = (yhi - 1) >> kShift;
  for (int row = firstRow; row <= lastRow; ++row) {
    int ra = std::max(ylo, row << kShift);
    int rb = std::min(yhi, (row + 1) << kShift);
    if (ra >= rb) continue;
    int base = row << kShift;
    if (y1 > y0) {
      _addRowSegment(row, xAt(ra), ra - base, xAt(rb), rb - base);
    } else {
      _addRowSegment(row, xAt(rb), rb - base, xAt(ra), ra - base);
    }
  }
}

void CoverageRasterizer::addLine(Point a, Point b) {
  if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) {
    return;
  }
  _addFixedLine(toFixed(a.x), toFixed(a.y), toFixed(b.x), toFixed(b.y));
}

void CoverageRasterizer::addPath(const Path& path) {
  const auto& pts = path.points();
  // One bad point would leave a contour open, which fills everything to its right.
  for (Point p : pts) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
  }
  size_t i = 0;
  Point start{};
  Point cur{};
  bool open = false;
  auto closeContour = [&] {
    if (open && !(cur == start)) addLine(cur, start);
    open = false;
  };
  for (Path::Verb verb : path.verbs()) {
    switch (verb) {
      case Path::Verb::kMove:
        closeContour();
        start = cur = pts[i++];
        open = true;
        break;
      case Path::Verb::kLine:
        addLine(cur, pts[i]);
        cur = pts[i++];
        break;
      case Path::Verb::kQuad: {
        Point p0 = cur, p1 = pts[i], p2 = pts[i + 1];
        i += 2;
        // B'' = 2 (p0 - 2 p1 + p2) everywhere, so |B''| / 8 = |p0 - 2 p1 + p2| / 4.
        int n = segmentsFor(length(p0 - p1 * 2 + p2) / 4);
        for (int k = 1; k <= n; ++k) {
          float t = static_cast<float>(k) / static_cast<float>(n);
          float u = 1 - t;
          Point p = k == n ? p2 : p0 * (u * u) + p1 * (2 * u * t) + p2 * (t * t);
          addLine(cur, p);
          cur = p;
        }
        break;
      }
      case Path::Verb::kCubic: {
        Point p0 = cur, p1 = pts[i], p2 = pts[i + 1], p3 = pts[i + 2];
        i += 3;
        // B'' = 6 ((1 - t) (p0 - 2 p1 + p2) + t (p1 - 2 p2 + p3)), at most 6 times the larger of
        // the two second differences, so |B''| / 8 <= 0.75 of it.
        float dd = std::max(length(p0 - p1 * 2 + p2), length(p1 - p2 * 2 + p3));
        int n = segmentsFor(dd * 0.75f);
        for (int k = 1; k <= n; ++k) {
          float t = static_cast<float>(k) / static_cast<float>(n);
          float u = 1 - t;
          Point p = k == n ? p3
                           : p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) +
                                 p3 * (t * t * t);
          addLine(cur, p);
          cur = p;
        }
        break;
      }
      case Path::Verb::kClose:
        closeContour();
        cur = start;
        break;
    }
  }
  closeContour();
}

void CoverageRasterizer::sweep(
    FillRule rule, const std::function<void(int, std::span<const CoverageSpan>)>& sink) {
  std::sort(_cells.begin(), _cells.end(),
            [](const Cell& a, const Cell& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
  // Coverage in units of 1/(2 * 256 * 256) of a pixel.
  constexpr int kFull = 2 * kOne * kOne;
  auto toCoverage = [rule](long long v) -> uint8_t {
    long long a = v < 0 ? -v : v;
    if (rule == FillRule::kNonZero) {
      a = std::min<long long>(a, kFull);
    } else {
      a %= 2LL * kFull;
      if (a > kFull) a = 2LL * kFull - a;
    }
    return static_cast<uint8_t>((a * 255 + kFull / 2) / kFull);
  };
  size_t i = 0;
  while (i < _cells.size()) {
    int y = _cells[i].y;
    _spans.clear();
    long long acc = 0;
    auto emit = [this](int x, int len, uint8_t cov) {
      if (cov == 0 || len <= 0) return;
      if (!_spans.empty() && _spans.back().coverage == cov &&
          _spans.back().x + _spans.back().length == x) {
        _spans.back().length += len;
      } else {
        _spans.push_back({x, len, cov});
      }
    };
    while (i < _cells.size() && _cells[i].y == y) {
      int x = _cells[i].x;
      long long cover = 0;
      long long area = 0;
      while (i < _cells.size() && _cells[i].y == y && _cells[i].x == x) {
        cover += _cells[i].cover;
        area += _cells[i].area;
        ++i;
      }
      acc += cover;
      emit(x, 1, toCoverage(acc * 2 * kOne - area));
      int next = (i < _cells.size() && _cells[i].y == y) ? _cells[i].x : _clip.right;
      if (acc != 0) emit(x + 1, std::min(next, _clip.right) - (x + 1), toCoverage(acc * 2 * kOne));
    }
    if (!_spans.empty()) sink(y, _spans);
  }
}

}  // namespace engine
