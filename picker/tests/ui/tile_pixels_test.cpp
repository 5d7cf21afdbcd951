// A click on a history tile is also a pick of the pixel under the pointer, read from the screen
// while the button is down: the tile's feedback must leave that pixel exactly the tile's colour.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "core/src/app/korvel_app.h"
#include "core/tests/fake_settings.h"
#include "engine/src/render/color.h"
#include "picker/main.h"
#include "picker/tests/ui/app_fixture.h"
#include "toolkit/tests/golden/headless_app.h"

namespace dapplet {
namespace {

using toolkit::testing::HeadlessApp;

struct Box {
  int left = 0, top = 0, right = -1, bottom = -1;  // inclusive
  bool empty() const { return right < left; }
};

// Where the frame shows `rgb` exactly and opaquely.
Box boxOf(const engine::Framebuffer& frame, std::uint32_t rgb) {
  Box box{frame.width(), frame.height(), -1, -1};
  for (int y = 0; y < frame.height(); ++y) {
    for (int x = 0; x < frame.width(); ++x) {
      if (frame.pixel(x, y) != (0xFF000000u | rgb)) continue;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

class TilePixels : public ::testing::TestWithParam<bool /*dark*/> {};

TEST_P(TilePixels, HoverAndPressLeaveTheTilesFillAsItsColourAndShowARingAroundIt) {
  const bool dark = GetParam();
  // The second tile's colour is nowhere else in the window.
  auto settings = std::make_shared<korvel::testing::FakeSettings>(
      std::map<std::string, std::string>{{"locale", "en"},
                                         {"themeMode", dark ? "dark" : "light"},
                                         {"pick.history", R"(["#1A2B3C","#C86432","#3366CC"])"}});
  auto desktop = std::make_shared<testing::FakeDesktop>();
  desktop->color = PickedColor{18, 52, 86};
  HeadlessApp app(korvel::KorvelApp(toolkit::make<DappletHome>()), 1100, 760, false,
                  testing::dappletOverrides(kDappletSpec, settings, desktop));
  app.advanceMillis(600);

  const std::uint32_t tile = 0xC86432;
  const Box atRest = boxOf(app.framebuffer(), tile);
  ASSERT_FALSE(atRest.empty()) << "the tile is on screen";
  EXPECT_GE(atRest.right - atRest.left, 50) << "the fill, inside its one-pixel border";
  const float x = static_cast<float>(atRest.left + atRest.right) / 2;
  const float y = static_cast<float>(atRest.top + atRest.bottom) / 2;
  // Just outside the tile, in the gap to its neighbours.
  const int ringX = atRest.right + 4;
  const int ringY = static_cast<int>(y);
  const std::uint32_t gapAtRest = app.framebuffer().pixel(ringX, ringY);

  app.moveTo(x, y);
  app.advanceMillis(300);
  const Box hovered = boxOf(app.framebuffer(), tile);
  EXPECT_EQ(hovered.left, atRest.left);
  EXPECT_EQ(hovered.bottom, atRest.bottom);
  EXPECT_NE(app.framebuffer().pixel(ringX, ringY), gapAtRest) << "hover shows outside the tile";

  app.press(x, y);
  app.advanceMillis(100);
  const Box pressed = boxOf(app.framebuffer(), tile);
  EXPECT_EQ(pressed.left, atRest.left);
  EXPECT_EQ(pressed.top, atRest.top);
  EXPECT_EQ(pressed.right, atRest.right);
  EXPECT_EQ(pressed.bottom, atRest.bottom);
  EXPECT_EQ(app.framebuffer().pixel(static_cast<int>(x), static_cast<int>(y)), 0xFF000000u | tile);
  app.release(x, y);
}

INSTANTIATE_TEST_SUITE_P(BothThemes, TilePixels, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) {
                           return std::string(p.param ? "dark" : "light");
                         });

}  // namespace
}  // namespace dapplet
