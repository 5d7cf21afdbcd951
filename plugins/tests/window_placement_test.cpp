#include "plugins/window/window_placement.h"

#include <gtest/gtest.h>

namespace plugins {
namespace {

TEST(WindowPlacementTest, CentresOnTheWorkAreaAndKeepsTheTitleBarInReach) {
  struct Case {
    PixelRect area;
    int width, height;
    PixelRect expected;
  } cases[] = {
      {{0, 0, 1920, 1080}, 1100, 760, {410, 160, 1100, 760}},
      // A task bar at the bottom and a monitor to the left of the primary one.
      {{-1280, 0, 1280, 984}, 1100, 760, {-1190, 112, 1100, 760}},
      // Odd leftovers round down, as the system's own centring does.
      {{0, 0, 1001, 801}, 100, 100, {450, 350, 100, 100}},
      // Larger than the area: the top-left corner stays on it.
      {{0, 40, 1280, 680}, 1650, 1140, {0, 40, 1650, 1140}},
  };
  for (const auto& c : cases) EXPECT_EQ(CenteredIn(c.area, c.width, c.height), c.expected);
}

TEST(WindowPlacementTest, LogicalLengthsRoundToPhysicalPixels) {
  EXPECT_EQ(ToPhysical(1100, 1.0), 1100);
  EXPECT_EQ(ToPhysical(1100, 1.25), 1375);
  EXPECT_EQ(ToPhysical(680, 1.5), 1020);
  EXPECT_EQ(ToPhysical(481, 1.75), 842);  // 841.75
  EXPECT_EQ(ToPhysical(761, 1.25), 951);  // 951.25
}

}  // namespace
}  // namespace plugins
