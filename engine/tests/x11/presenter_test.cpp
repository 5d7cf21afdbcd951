// GoogleTest first: X11's headers define macros (None, Bool) that its own would trip over.
#include <gtest/gtest.h>

#include "engine/src/x11/x11_presenter.h"

#include <X11/Xutil.h>

#include <string>

#include "engine/src/render/color.h"

namespace engine::x11 {
namespace {

// A window on the test display that no window manager touches, cleared to blue.
class PresenterTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    display_ = XOpenDisplay(nullptr);
    if (!display_) GTEST_SKIP() << "no X display";
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = 0x0000FF;
    window_ = XCreateWindow(display_, DefaultRootWindow(display_), 0, 0, kWidth, kHeight, 0,
                            CopyFromParent, InputOutput, CopyFromParent,
                            CWOverrideRedirect | CWBackPixel, &attributes);
    XSelectInput(display_, window_, ExposureMask);
    XMapRaised(display_, window_);
    XEvent event;
    XWindowEvent(display_, window_, ExposureMask, &event);
  }
  void TearDown() override {
    if (!display_) return;
    XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
  }

  uint32_t pixelOnScreen(int x, int y) {
    XImage* image = XGetImage(display_, window_, x, y, 1, 1, AllPlanes, ZPixmap);
    const uint32_t pixel = static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
  }

  static constexpr int kWidth = 64, kHeight = 48;
  Display* display_ = nullptr;
  Window window_ = None;
};

TEST_P(PresenterTest, ShowsTheDamagedAreasOfTheFramebuffer) {
  const int screen = DefaultScreen(display_);
  ASSERT_TRUE(Presenter::supports(DefaultVisual(display_, screen), DefaultDepth(display_, screen)));
  Presenter presenter(display_, window_, DefaultVisual(display_, screen),
                      DefaultDepth(display_, screen), GetParam());
  EXPECT_EQ(presenter.usesSharedMemory(), GetParam()) << "Xvfb offers MIT-SHM";

  Framebuffer frame(kWidth, kHeight);
  frame.fill(frame.bounds(), premultiply({255, 0, 0, 255}));    // red everywhere
  frame.fill({10, 5, 30, 20}, premultiply({0, 128, 64, 255}));  // a green block
  presenter.present(frame, {IRect{0, 0, 40, 24}});              // only the top left shown
  XSync(display_, False);
  EXPECT_EQ(pixelOnScreen(0, 0), 0xFF0000u);
  EXPECT_EQ(pixelOnScreen(10, 5), 0x008040u);
  EXPECT_EQ(pixelOnScreen(29, 19), 0x008040u);
  EXPECT_EQ(pixelOnScreen(30, 20), 0xFF0000u);
  EXPECT_EQ(pixelOnScreen(40, 0), 0x0000FFu) << "outside the damage stays as it was";
  EXPECT_EQ(pixelOnScreen(0, 24), 0x0000FFu);

  // A second frame of another size: a new image, the whole frame shown, out-of-range areas cut.
  Framebuffer larger(kWidth, kHeight + 10);
  larger.fill(larger.bounds(), premultiply({255, 255, 255, 255}));
  presenter.present(larger, {IRect{-5, -5, 1000, 1000}});
  XSync(display_, False);
  EXPECT_EQ(pixelOnScreen(kWidth - 1, kHeight - 1), 0xFFFFFFu);
  EXPECT_EQ(pixelOnScreen(40, 0), 0xFFFFFFu);
}

INSTANTIATE_TEST_SUITE_P(SharedMemoryAndPlain, PresenterTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return std::string(param.param ? "Shared" : "Plain");
                         });

}  // namespace
}  // namespace engine::x11
