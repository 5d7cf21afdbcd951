/*
 * Checks how two recordings of a scene become a short list of rectangles to repaint. The early
 * tests compare whole display lists and merge rectangles; the later ones replace the content of
 * one numbered group in place and collect the damage from that. The central test repaints only the
 * damage over the old frame and compares it with a full render, so damage that is too small shows
 * up as wrong pixels and damage that is too large fails an area limit.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/src/render/damage.h"
#include "engine/src/render/renderer.h"

namespace engine {
namespace {

const IRect kViewport{0, 0, 200, 100};

// The translate moves everything by 10, so the second tile at x 50 covers 60 to 80 across and 10
// to 30 down in the viewport. The expected rectangles below are in those translated coordinates.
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
  // The tile is 20 pixels square; the limit leaves room for 2 extra pixels on each side.
  EXPECT_LE(d[0].area(), 24 * 24);
}

TEST(Damage, MovedOpDamagesOldAndNewPlace) {
  std::vector<IRect> d =
      computeDamage(tiles(Color::rgb(9, 9, 9), 50), tiles(Color::rgb(9, 9, 9), 150), kViewport);
  ASSERT_EQ(d.size(), 2u);
  // The union is tested because the order of the two rectangles is not part of what is checked.
  IRect all = d[0].united(d[1]);
  EXPECT_TRUE(all.contains({60, 10, 80, 30}));
  EXPECT_TRUE(all.contains({160, 10, 180, 30}));
}

TEST(Damage, SameListDamagesNothingAndOtherStructureEverything) {
  EXPECT_TRUE(
      computeDamage(tiles(Color::rgb(9, 9, 9)), tiles(Color::rgb(9, 9, 9)), kViewport).empty());
  // One more op at the end means the lists no longer have the same structure, and the whole
  // viewport is expected.
  DisplayList longer = tiles(Color::rgb(9, 9, 9));
  longer.fillRect({0, 0, 1, 1}, Paint::solid(Color::rgb(0, 0, 0)));
  std::vector<IRect> d = computeDamage(tiles(Color::rgb(9, 9, 9)), longer, kViewport);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0], kViewport);
}

TEST(Damage, MergeJoinsNeighboursAndKeepsDistantApart) {
  // The first two overlap and join to 0,0,15,15; the last overlaps that and widens it to
  // 0,0,20,15. The distant one stays as it is and comes out first.
  std::vector<IRect> in{{0, 0, 10, 10}, {5, 5, 15, 15}, {100, 100, 110, 110}, {10, 0, 20, 10}};
  std::vector<IRect> out = mergeDamage(in);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], (IRect{100, 100, 110, 110}));
  EXPECT_EQ(out[1], (IRect{0, 0, 20, 15}));
}

// The tiles with each tile in a group of its own (ids 1 and 2), under the translate.
DisplayList groupedTiles(Color second, float secondX = 50) {
  DisplayList list;
  list.fillRect({0, 0, 200, 100}, Paint::solid(Color::rgb(255, 255, 255)));
  list.save();
  list.translate(10, 10);
  list.beginGroup(1);
  list.fillRoundedRect({{0, 0, 20, 20}, CornerRadii::all(4)}, Paint::solid(Color::rgb(1, 2, 3)));
  list.endGroup();
  list.beginGroup(2);
  list.fillRoundedRect({{secondX, 0, secondX + 20, 20}, CornerRadii::all(4)}, Paint::solid(second));
  list.endGroup();
  list.restore();
  return list;
}

// Content for a group, recorded on its own as a frame that replaces groups records it.
std::vector<DisplayOp> tile(float x, float width, Color color) {
  // No translate is recorded here: the coordinates are local to the group, and the translate
  // already in the list applies to them.
  DisplayList content;
  content.fillRoundedRect({{x, 0, x + width, 20}, CornerRadii::all(4)}, Paint::solid(color));
  return content.ops();
}

TEST(Damage, ReplacingAGroupGivesTheWholeFramesPixelsAndDamagesOnlyItsArea) {
  struct Case {
    const char* what;
    uint64_t id;
    std::vector<DisplayOp> content;
    DisplayList whole;
    IRect mustDamage;
  };
  const Color grey = Color::rgb(9, 9, 9);
  const Color red = Color::rgb(200, 30, 40);
  // The moved tile must damage both its old place, 60 to 80, and its new one, 160 to 180. An empty
  // `whole` means that only the damage is checked.
  Case cases[] = {
      {"new colour", 2, tile(50, 20, red), groupedTiles(red), {60, 10, 80, 30}},
      {"moved", 2, tile(150, 20, grey), groupedTiles(grey, 150), {60, 10, 180, 30}},
      {"first group", 1, tile(0, 20, red), DisplayList{}, {10, 10, 30, 30}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    DisplayList list = groupedTiles(grey);
    Framebuffer before;
    before.resize(200, 100);
    Renderer renderer;
    // The old picture must be complete first, because the later partial render leaves everything
    // outside the damage as it is.
    renderer.render(list, before, Color{0, 0, 0, 0});

    std::vector<IRect> damage;
    ASSERT_TRUE(replaceGroup(list, c.id, c.content, kViewport, damage));
    damage = mergeDamage(damage);
    IRect all;
    for (const IRect& r : damage) all = all.united(r);
    EXPECT_TRUE(all.contains(c.mustDamage));
    // Again 2 pixels of slack per side: for the moved tile, 120 by 20, at most 124 by 24.
    EXPECT_LE(all.area(), (c.mustDamage.width() + 4) * (c.mustDamage.height() + 4));
    renderer.render(list, before, Color{0, 0, 0, 0}, damage);

    if (c.whole.isEmpty()) continue;
    EXPECT_TRUE(list.ops() == c.whole.ops());
    Framebuffer whole;
    whole.resize(200, 100);
    renderer.render(c.whole, whole, Color{0, 0, 0, 0});
    // Pixels left over from the old frame must equal the full render too, so an area missing from
    // the damage is caught here.
    EXPECT_TRUE(std::equal(before.pixels().begin(), before.pixels().end(), whole.pixels().begin()));
  }
}

TEST(Damage, GroupsAfterAReplacedOneFollowItAndAnUnknownGroupChangesNothing) {
  DisplayList list = groupedTiles(Color::rgb(9, 9, 9));
  std::vector<IRect> damage;
  // The first group grows by an op: the second one's range moves along.
  std::vector<DisplayOp> twoTiles = tile(0, 10, Color::rgb(1, 2, 3));
  // Two ops of width 10 take the place of the single tile of width 20.
  twoTiles.push_back(tile(10, 10, Color::rgb(4, 5, 6)).front());
  ASSERT_TRUE(replaceGroup(list, 1, twoTiles, kViewport, damage));
  ASSERT_TRUE(replaceGroup(list, 2, tile(50, 20, Color::rgb(7, 7, 7)), kViewport, damage));
  ASSERT_EQ(list.groups().size(), 2u);
  EXPECT_EQ(list.groups()[0].end - list.groups()[0].begin, 2u);
  // `end` is exclusive and the groups follow each other directly, so the second must now begin
  // where the longer first one stops.
  EXPECT_EQ(list.groups()[1].begin, list.groups()[0].end);
  const auto* second = std::get_if<op::FillRoundedRect>(&list.ops()[list.groups()[1].begin]);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->paint, Paint::solid(Color::rgb(7, 7, 7)));
  // The op just past the second group is still the restore, so replacing swallowed nothing behind
  // it.
  EXPECT_TRUE(std::holds_alternative<op::Restore>(list.ops()[list.groups()[1].end]));

  const std::vector<DisplayOp> kept = list.ops();
  damage.clear();
  // Only ids 1 and 2 exist. The call must report failure and leave both the list and the damage
  // untouched.
  EXPECT_FALSE(replaceGroup(list, 3, tile(0, 20, Color::rgb(1, 1, 1)), kViewport, damage));
  EXPECT_TRUE(damage.empty());
  EXPECT_TRUE(list.ops() == kept);
}

}  // namespace
}  // namespace engine
