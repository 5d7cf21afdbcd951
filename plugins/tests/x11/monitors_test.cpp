// GoogleTest first: X11's headers define macros (None, Bool) that its own would trip over.
#include <gtest/gtest.h>

#include "plugins/screen_info/x11/monitors.h"

#include <X11/Xatom.h>

#include <cstdlib>
#include <vector>

namespace plugins::x11 {
namespace {

// The root window's desktop properties, as a window manager would publish them; removed again
// at the end, since the server keeps them for later tests.
class WorkAreaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
  }
  void TearDown() override {
    if (!display) return;
    for (const char* name : {"_NET_WORKAREA", "_NET_CURRENT_DESKTOP"}) {
      XDeleteProperty(display, DefaultRootWindow(display), XInternAtom(display, name, False));
    }
    XCloseDisplay(display);
  }
  void set(const char* name, std::vector<long> values) {
    XChangeProperty(display, DefaultRootWindow(display), XInternAtom(display, name, False),
                    XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values.data()),
                    static_cast<int>(values.size()));
    XSync(display, False);
  }

  ::Display* display = nullptr;
};

TEST_F(WorkAreaTest, TakesTheCurrentDesktopsAreaAndTheFirstForANumberThatNamesNone) {
  const ScreenRect screen{0, 0, 1920, 1080};
  // Two desktops: a panel at the top of the first, at the bottom of the second.
  set("_NET_WORKAREA", {0, 30, 1920, 1050, 0, 0, 1920, 1040});
  const struct {
    long current;
    ScreenRect expected;
  } cases[] = {
      {0, {0, 30, 1920, 1050}},           {1, {0, 0, 1920, 1040}},
      {2, {0, 30, 1920, 1050}},           {-1, {0, 30, 1920, 1050}},
      {0xFFFFFFFFL, {0, 30, 1920, 1050}}, {0x3FFFFFFFFFFFFFFFL, {0, 30, 1920, 1050}},
  };
  for (const auto& c : cases) {
    set("_NET_CURRENT_DESKTOP", {c.current});
    const ScreenRect area = workAreaWithin(display, screen);
    EXPECT_EQ(area.x, c.expected.x) << "desktop " << c.current;
    EXPECT_EQ(area.y, c.expected.y) << "desktop " << c.current;
    EXPECT_EQ(area.width, c.expected.width) << "desktop " << c.current;
    EXPECT_EQ(area.height, c.expected.height) << "desktop " << c.current;
  }
}

}  // namespace
}  // namespace plugins::x11
