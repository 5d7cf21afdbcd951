/*
 * Checks how much of each pixel a filled path covers, on a scale of 0 to 255. The rasterize()
 * helpers reset a rasterizer to a clip, add the path and sweep it, collecting the spans into a
 * grid that the tests read by pixel. Some tests compare with values worked out by hand, others
 * sweep the same path under different clips and expect equal coverage.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/src/render/coverage_rasterizer.h"
#include "engine/src/render/rounded_rect.h"

namespace engine {
namespace {

// Coverage of each pixel of a small grid, 0-255.
struct Coverage {
  int width;
  int height;
  std::vector<int> values;
  // Row by row, without a range check: x and y must lie inside the grid.
  int at(int x, int y) const { return values[y * width + x]; }
  long long sum() const {
    long long s = 0;
    for (int v : values) s += v;
    return s;
  }
};

Coverage rasterize(const Path& path, IRect clip, int width, int height) {
  CoverageRasterizer r;
  r.reset(clip);
  r.addPath(path);
  Coverage c{width, height, std::vector<int>(static_cast<size_t>(width) * height, 0)};
  r.sweep(path.fillRule(), [&](int y, std::span<const CoverageSpan> spans) {
    for (const CoverageSpan& s : spans) {
      // The spans must stay inside the clip, and the clip inside the grid, for the index below to
      // be valid.
      EXPECT_GE(s.x, clip.left);
      EXPECT_LE(s.x + s.length, clip.right);
      EXPECT_GE(y, clip.top);
      EXPECT_LT(y, clip.bottom);
      // Added rather than assigned, so a pixel reported twice shows up as too much coverage.
      for (int i = 0; i < s.length; ++i) c.values[y * width + s.x + i] += s.coverage;
    }
  });
  return c;
}

Coverage rasterize(const Path& path, int width, int height) {
  return rasterize(path, {0, 0, width, height}, width, height);
}

TEST(CoverageRasterizer, EdgesOfARectangleGetTheirExactShare) {
  Path p;
  p.addRect({1.5f, 1.25f, 4.5f, 3.f});
  Coverage c = rasterize(p, 6, 4);
  EXPECT_EQ(c.at(0, 1), 0);
  // The rectangle covers 0.5 * 0.75 = 0.375 of this pixel, and 0.375 * 255 = 95.6 rounds to 96.
  EXPECT_EQ(c.at(1, 1), 96);   // half wide, three quarters high
  EXPECT_EQ(c.at(2, 1), 191);  // three quarters high
  EXPECT_EQ(c.at(2, 2), 255);
  EXPECT_EQ(c.at(4, 2), 128);  // half wide
  EXPECT_EQ(c.at(5, 2), 0);
  EXPECT_EQ(c.at(2, 3), 0);
}

TEST(CoverageRasterizer, CircleCoversItsArea) {
  Path p;
  p.addOval({2, 3, 42, 43});  // radius 20
  Coverage c = rasterize(p, 50, 50);
  double area = static_cast<double>(c.sum()) / 255.0;
  EXPECT_NEAR(area, 3.14159265 * 400, 4);  // flattening cuts a little
  EXPECT_EQ(c.at(22, 23), 255);
  EXPECT_EQ(c.at(2, 3), 0);
  // Symmetric about the centre.
  for (int y = 3; y < 43; ++y) {
    // The centre is at x = 22, so column x mirrors to 43 - x: 2 pairs with 41.
    for (int x = 2; x < 42; ++x) ASSERT_NEAR(c.at(x, y), c.at(43 - x, y), 2) << x << "," << y;
  }
}

TEST(CoverageRasterizer, FillRulesDifferOnOverlap) {
  Path p;
  p.addRect({0, 0, 6, 6});
  p.addRect({3, 3, 9, 9});  // same direction, overlapping at [3, 6)
  Coverage nonZero = rasterize(p, 10, 10);
  p.setFillRule(FillRule::kEvenOdd);
  Coverage evenOdd = rasterize(p, 10, 10);
  // Pixel (4, 4) lies in both rectangles and has winding 2: not zero, so filled, but even, so
  // empty under the other rule.
  EXPECT_EQ(nonZero.at(4, 4), 255);
  EXPECT_EQ(evenOdd.at(4, 4), 0);
  EXPECT_EQ(evenOdd.at(1, 1), 255);
  EXPECT_EQ(evenOdd.at(7, 7), 255);

  // A contour wound the other way cuts a hole even under non-zero.
  Path hole;
  hole.addRect({0, 0, 9, 9});
  // Goes down first, against the direction of addRect, so the windings cancel to 0 inside.
  hole.moveTo({3, 3});
  hole.lineTo({3, 6});
  hole.lineTo({6, 6});
  hole.lineTo({6, 3});
  hole.close();
  Coverage h = rasterize(hole, 10, 10);
  EXPECT_EQ(h.at(4, 4), 0);
  EXPECT_EQ(h.at(1, 4), 255);
}

TEST(CoverageRasterizer, ClipDoesNotChangeCoverageInside) {
  Path p;
  // Starts left of the grid and bends above it, so parts of the outline lie outside both clips.
  p.moveTo({-30.3f, 2.7f});
  p.cubicTo({10, -20}, {60, 40}, {25.2f, 37.9f});
  p.quadTo({-5, 30}, {3.1f, 19.6f});
  p.close();
  Coverage full = rasterize(p, 40, 40);
  IRect clip{7, 5, 23, 31};
  Coverage part = rasterize(p, clip, 40, 40);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) {
      bool inside = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
      // Exact equality: a narrower clip may not even change the rounding.
      ASSERT_EQ(part.at(x, y), inside ? full.at(x, y) : 0) << x << "," << y;
    }
  }
}

// A vertical edge through many rows is kept once for all of them; every row must still come out
// as when it is swept alone (a clip one row high never makes such a run).
TEST(CoverageRasterizer, VerticalEdgesGiveEachRowWhatItGetsAlone) {
  struct Case {
    const char* what;
    Path path;
    IRect clip;
  };
  auto rounded = [](Rect r, float radius) {
    Path p;
    p.addRoundedRect({r, CornerRadii::all(radius)});
    return p;
  };
  auto border = [](RoundedRect outer, float width) {
    Path p;
    p.addRoundedRect(outer);
    // Under even-odd the inner outline cuts out the middle and leaves a ring of the given width.
    p.addRoundedRect(outer.normalized().inset(width));
    p.setFillRule(FillRule::kEvenOdd);
    return p;
  };
  Path overlapping;
  overlapping.addRect({2.5f, 3, 20.25f, 30.5f});
  overlapping.addRect({10.75f, 8.2f, 36, 44});  // runs of both rectangles meet on the same rows
  overlapping.moveTo({30, 2});                  // and a slanted edge crosses them
  overlapping.lineTo({44, 40});
  overlapping.lineTo({38, 4});
  overlapping.close();
  Path twoRows;
  twoRows.addRect({4.5f, 10, 30.5f, 12});  // the shortest run
  Path onPixels;
  onPixels.addRect({4, 4, 40, 40});  // edges on cell boundaries
  std::vector<Case> cases;
  cases.push_back(
      {"fractional rounded rect", rounded({3.3f, 2.6f, 40.7f, 44.2f}, 6), {0, 0, 48, 48}});
  cases.push_back(
      {"radius over half the side", rounded({5.5f, 4.25f, 25.5f, 40.75f}, 40), {0, 0, 48, 48}});
  // The clip starts at 4, just past the left edge at 3.3, and ends at 29, within the right corners
  // that begin at 24.7.
  cases.push_back({"damage edge through the corners and the left edge",
                   rounded({3.3f, 2.6f, 40.7f, 44.2f}, 16),
                   {4, 5, 29, 41}});
  cases.push_back(
      {"left edge left of the clip", rounded({-10.6f, 1.5f, 60, 46.5f}, 20), {6, 3, 30, 44}});
  cases.push_back({"border ring",
                   border({{2.5f, 2.5f, 45.5f, 41.5f}, CornerRadii::all(16)}, 1),
                   {0, 0, 48, 48}});
  cases.push_back({"overlapping rectangles and a slanted edge", overlapping, {0, 0, 48, 48}});
  cases.push_back({"two rows", twoRows, {0, 0, 48, 48}});
  // The clip leaves one pixel free on either side of the edges at 4 and 40, where stray coverage
  // would show.
  cases.push_back({"edges on pixel boundaries", onPixels, {3, 0, 41, 48}});
  for (const Case& c : cases) {
    Coverage whole = rasterize(c.path, c.clip, 48, 48);
    Coverage rows{48, 48, std::vector<int>(size_t{48} * 48, 0)};
    for (int y = c.clip.top; y < c.clip.bottom; ++y) {
      Coverage row = rasterize(c.path, {c.clip.left, y, c.clip.right, y + 1}, 48, 48);
      // Each single-row sweep fills only its own row, so the sum puts the whole picture together.
      for (size_t i = 0; i < rows.values.size(); ++i) rows.values[i] += row.values[i];
    }
    // Without this, two empty results would pass as equal.
    EXPECT_GT(whole.sum(), 0) << c.what;
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 48; ++x) {
        ASSERT_EQ(whole.at(x, y), rows.at(x, y)) << c.what << " at " << x << "," << y;
      }
    }
  }
}

TEST(CoverageRasterizer, DegenerateInputDrawsNothing) {
  std::vector<Path> paths(4);
  paths[0].moveTo({1, 1});
  paths[0].lineTo({8, 8});         // a line has no area
  paths[1].addRect({5, 5, 5, 9});  // zero width
  paths[2].moveTo({1, 1});
  paths[2].lineTo({std::numeric_limits<float>::quiet_NaN(), 4});
  paths[2].lineTo({1, 8});
  // Both vertical edges lie left of the clip, so their effects on the rows must cancel out.
  paths[3].addRect({-1e30f, -1e30f, -1e29f, 1e30f});  // far off to the left
  for (const Path& p : paths) EXPECT_EQ(rasterize(p, 10, 10).sum(), 0);
}

TEST(CoverageRasterizer, HugeShapeFillsTheClip) {
  Path p;
  // Here only the left edge lies left of the clip; it must still count, or the rows would stay
  // empty.
  p.addRect({-1e9f, -1e9f, 1e9f, 1e9f});
  Coverage c = rasterize(p, 10, 10);
  EXPECT_EQ(c.sum(), 255 * 100);
}

}  // namespace
}  // namespace engine
