/*
 * Checks that a coverage cache handing out kept row spans gives the same result as rasterising the
 * shape from scratch. The expected spans come from a new rasterizer for each comparison, so
 * nothing cached can leak into them, while the cache under test shares one rasterizer across its
 * calls. Whether a shape was kept is seen from outside by comparing the addresses of the returned
 * vectors.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/src/render/coverage_cache.h"
#include "engine/src/render/rounded_rect.h"

namespace engine {
namespace {

// The reference answer: reset to the clip, add the path, then sweep, flattening each row's spans
// into one list in sweep order.
std::vector<RowSpan> fresh(const Path& path, const IRect& clip) {
  CoverageRasterizer r;
  r.reset(clip);
  r.addPath(path);
  std::vector<RowSpan> out;
  r.sweep(path.fillRule(), [&](int y, std::span<const CoverageSpan> row) {
    for (const CoverageSpan& s : row) out.push_back({y, s.x, s.length, s.coverage});
  });
  return out;
}

bool same(const std::vector<RowSpan>& a, const std::vector<RowSpan>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].y != b[i].y || a[i].x != b[i].x || a[i].length != b[i].length ||
        a[i].coverage != b[i].coverage) {
      return false;
    }
  }
  return true;
}

// `dx` moves the left and right edges together, so the 140-pixel size stays and only the position
// changes.
Path roundedSwatch(float dx = 0, float radius = 16) {
  Path p;
  p.addRoundedRect(RoundedRect{Rect{10.f + dx, 10, 150.f + dx, 150}, CornerRadii::all(radius)});
  return p;
}

// A kept shape must never stand in for one that differs in any way that changes its pixels.
TEST(CoverageCache, EveryShapeGetsItsOwnSpansWhetherKeptOrNot) {
  const IRect clip{0, 0, 200, 200};
  Path evenOdd = roundedSwatch();
  // One pixel inside the outer outline, so even-odd leaves a thin ring where non-zero fills the
  // middle too.
  evenOdd.addRoundedRect(RoundedRect{Rect{11, 11, 149, 149}, CornerRadii::all(15)});
  Path nonZero = evenOdd;
  evenOdd.setFillRule(FillRule::kEvenOdd);
  struct Case {
    std::string name;
    Path path;
    IRect clip;
  };
  const std::vector<Case> cases = {
      {"the swatch", roundedSwatch(), clip},
      {"the same again", roundedSwatch(), clip},
      {"moved a quarter pixel", roundedSwatch(0.25f), clip},
      {"another radius", roundedSwatch(0, 15), clip},
      {"a damaged part only", roundedSwatch(), IRect{0, 0, 200, 60}},
      {"a ring, non-zero", nonZero, clip},
      {"the ring, even-odd", evenOdd, clip},
      {"the swatch at the end", roundedSwatch(), clip},
  };
  CoverageCache cache;
  CoverageRasterizer rasterizer;
  // The second round asks again for shapes the first may have left in the cache.
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      EXPECT_TRUE(same(cache.spans(c.path, c.clip, rasterizer), fresh(c.path, c.clip)))
          << c.name << ", round " << round;
    }
  }
}

TEST(CoverageCache, TheLeastRecentlyUsedShapeMakesRoomAndALargeOneIsNotKept) {
  CoverageCache cache;
  CoverageRasterizer rasterizer;
  const IRect clip{0, 0, 4000, 4000};
  const std::vector<RowSpan>* swatch = &cache.spans(roundedSwatch(), clip, rasterizer);
  // A copy of the contents, since an unchanged address alone would not show that the entry was
  // overwritten.
  const std::vector<RowSpan> swatchSpans = *swatch;
  // Used again between the others, the swatch stays; the others take turns in the rest.
  for (std::size_t i = 0; i < 3 * CoverageCache::kCapacity; ++i) {
    // Shifts of 1, 2, 3 and so on make each shape new, three times as many as the cache can hold.
    cache.spans(roundedSwatch(static_cast<float>(i + 1)), clip, rasterizer);
    EXPECT_EQ(&cache.spans(roundedSwatch(), clip, rasterizer), swatch) << i;
  }
  EXPECT_TRUE(same(*swatch, swatchSpans));

  // Taller than the largest kept shape: served, not kept.
  Path tall;
  tall.addOval(Rect{0, 0, 3000, 3000});
  const std::vector<RowSpan> tallSpans = cache.spans(tall, clip, rasterizer);
  EXPECT_GT(tallSpans.size(), CoverageCache::kLargestKept);
  EXPECT_TRUE(same(tallSpans, fresh(tall, clip)));
  EXPECT_EQ(&cache.spans(roundedSwatch(), clip, rasterizer), swatch);
}

}  // namespace
}  // namespace engine
