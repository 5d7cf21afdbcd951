// GoogleTest first: X11's headers define macros (None, Bool) that its own would trip over.
#include <gtest/gtest.h>

#include "engine/src/x11/x11_presenter.h"

#include <X11/Xutil.h>

#include <string>

#include "engine/src/render/color.h"

namespace engine::x11 {
namespace {

// A pixmap on the test display, filled with blue: what the presenter drew there can be read
// back whatever other windows of the display do meanwhile.
class PresenterTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    _display = XOpenDisplay(nullptr);
    if (!_display) GTEST_SKIP() << "no X display";
    const int screen = DefaultScreen(_display);
    _pixmap = XCreatePixmap(_display, DefaultRootWindow(_display), kWidth, kHeight + 10,
                            static_cast<unsigned>(DefaultDepth(_display, screen)));
    GC gc = XCreateGC(_display, _pixmap, 0, nullptr);
    XSetForeground(_display, gc, 0x0000FF);
    XFillRectangle(_display, _pixmap, gc, 0, 0, kWidth, kHeight + 10);
    XFreeGC(_display, gc);
  }
  void TearDown() override {
    if (!_display) return;
    XFreePixmap(_display, _pixmap);
    XCloseDisplay(_display);
  }

  uint32_t pixelDrawn(int x, int y) {
    XImage* image = XGetImage(_display, _pixmap, x, y, 1, 1, AllPlanes, ZPixmap);
    const uint32_t pixel = static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
  }

  static constexpr int kWidth = 64, kHeight = 48;
  Display* _display = nullptr;
  Pixmap _pixmap = None;
};

TEST_P(PresenterTest, ShowsTheDamagedAreasOfTheFramebuffer) {
  const int screen = DefaultScreen(_display);
  ASSERT_TRUE(Presenter::supports(DefaultVisual(_display, screen), DefaultDepth(_display, screen)));
  Presenter presenter(_display, _pixmap, DefaultVisual(_display, screen),
                      DefaultDepth(_display, screen), GetParam());
  EXPECT_EQ(presenter.usesSharedMemory(), GetParam()) << "Xvfb offers MIT-SHM";

  Framebuffer frame(kWidth, kHeight);
  frame.fill(frame.bounds(), premultiply({255, 0, 0, 255}));    // red everywhere
  frame.fill({10, 5, 30, 20}, premultiply({0, 128, 64, 255}));  // a green block
  presenter.present(frame, {IRect{0, 0, 40, 24}});              // only the top left shown
  XSync(_display, False);
  EXPECT_EQ(pixelDrawn(0, 0), 0xFF0000u);
  EXPECT_EQ(pixelDrawn(10, 5), 0x008040u);
  EXPECT_EQ(pixelDrawn(29, 19), 0x008040u);
  EXPECT_EQ(pixelDrawn(30, 20), 0xFF0000u);
  EXPECT_EQ(pixelDrawn(40, 0), 0x0000FFu) << "outside the damage stays as it was";
  EXPECT_EQ(pixelDrawn(0, 24), 0x0000FFu);

  // A second frame of another size: a new image, the whole frame shown, out-of-range areas cut.
  Framebuffer larger(kWidth, kHeight + 10);
  larger.fill(larger.bounds(), premultiply({255, 255, 255, 255}));
  presenter.present(larger, {IRect{-5, -5, 1000, 1000}});
  XSync(_display, False);
  EXPECT_EQ(pixelDrawn(kWidth - 1, kHeight - 1), 0xFFFFFFu);
  EXPECT_EQ(pixelDrawn(40, 0), 0xFFFFFFu);
}

INSTANTIATE_TEST_SUITE_P(SharedMemoryAndPlain, PresenterTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return std::string(param.param ? "Shared" : "Plain");
                         });

}  // namespace
}  // namespace engine::x11
