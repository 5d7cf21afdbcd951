#include <gtest/gtest.h>

#include "engine/src/render/damage.h"

namespace engine {
namespace {

const IRect kViewport{0, 0, 200, 100};

DisplayList tiles(Color second, float secondX = 50) {
  DisplayList list;
  list.fillRect({0, 0, 200, 100}, Paint::solid(Color::rgb(255, 255, 255)));
  list.save();
  list.translate(10, 10);
  list.fillRoundedRect({{0, 0, 20, 20}, CornerRadii::all(4)}, Paint::solid(Color::rgb(1, 2, 3)));
  list.fillRoundedRect({{secondX, 0, secondX + 20, 20}, CornerRadii::all(4)}, Paint::solid(second));
  list.restore();
  return list;
}

TEST(Damage, ChangedOpDamagesOnlyItsArea) {
  std::vector<IRect> d =
      computeDamage(tiles(Color::rgb(9, 9, 9)), tiles(Color::rgb(8, 8, 8)), kViewport);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_TRUE(d[0].contains({60, 10, 80, 30}));
  EXPECT_LE(d[0].area(), 24 * 24);
}

TEST(Damage, MovedOpDamagesOldAndNewPlace) {
  std::vector<IRect> d =
      computeDamage(tiles(Color::rgb(9, 9, 9), 50), tiles(Color::rgb(9, 9, 9), 150), kViewport);
  ASSERT_EQ(d.size(), 2u);
  IRect all = d[0].united(d[1]);
  EXPECT_TRUE(all.contains({60, 10, 80, 30}));
  EXPECT_TRUE(all.contains({160, 10, 180, 30}));
}

TEST(Damage, SameListDamagesNothingAndOtherStructureEverything) {
  EXPECT_TRUE(
      computeDamage(tiles(Color::rgb(9, 9, 9)), tiles(Color::rgb(9, 9, 9)), kViewport).empty());
  DisplayList longer = tiles(Color::rgb(9, 9, 9));
  longer.fillRect({0, 0, 1, 1}, Paint::solid(Color::rgb(0, 0, 0)));
  std::vector<IRect> d = computeDamage(tiles(Color::rgb(9, 9, 9)), longer, kViewport);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0], kViewport);
}

TEST(Damage, MergeJoinsNeighboursAndKeepsDistantApart) {
  std::vector<IRect> in{{0, 0, 10, 10}, {5, 5, 15, 15}, {100, 100, 110, 110}, {10, 0, 20, 10}};
  std::vector<IRect> out = mergeDamage(in);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], (IRect{100, 100, 110, 110}));
  EXPECT_EQ(out[1], (IRect{0, 0, 20, 15}));
}

}  // namespace
}  // namespace engine
