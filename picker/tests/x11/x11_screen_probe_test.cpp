#include "picker/src/logic/x11/x11_screen_probe.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "toolkit/src/state/provider_container.h"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace dapplet {
namespace {

const PickedColor teal(18, 52, 86);
const PickedColor orange(200, 100, 50);

// Runs a command (xdotool) to completion.
bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

// The pointer moved by another client reaches the server in its own time.
bool eventually(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// On the display that scripts/test starts, with windows of known colours of our own.
class X11ScreenProbeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Visual* visual = DefaultVisual(display, DefaultScreen(display));
    ASSERT_EQ(visual->red_mask, 0xFF0000u);
    ASSERT_EQ(visual->green_mask, 0x00FF00u);
    ASSERT_EQ(visual->blue_mask, 0x0000FFu);
  }
  void TearDown() override {
    if (!display) return;
    run("xdotool mouseup 1");
    XCloseDisplay(display);
  }

  // A borderless window filled with `color`, above everything (or inside `parent`), once the
  // server has painted it.
  Window paint(int x, int y, unsigned width, unsigned height, const PickedColor& color,
               Window parent = 0) {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel =
        static_cast<unsigned long>(color.r() << 16 | color.g() << 8 | color.b());
    attributes.event_mask = ExposureMask;
    const Window window =
        XCreateWindow(display, parent ? parent : DefaultRootWindow(display), x, y, width, height, 0,
                      CopyFromParent, InputOutput, CopyFromParent,
                      CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
    XMapRaised(display, window);
    XEvent event;
    XWindowEvent(display, window, ExposureMask, &event);
    XSync(display, False);
    return window;
  }

  // The same in a window with an alpha channel (32 bits deep), `alpha` 0 or 255.
  void paintWithAlpha(int x, int y, unsigned width, unsigned height, const PickedColor& color,
                      unsigned alpha) {
    XVisualInfo info{};
    ASSERT_TRUE(XMatchVisualInfo(display, DefaultScreen(display), 32, TrueColor, &info));
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.colormap =
        XCreateColormap(display, DefaultRootWindow(display), info.visual, AllocNone);
    attributes.border_pixel = 0;
    // Premultiplied, as compositors take it.
    const auto scaled = [alpha](int c) { return static_cast<unsigned long>(c) * alpha / 255; };
    attributes.background_pixel = static_cast<unsigned long>(alpha) << 24 |
                                  scaled(color.r()) << 16 | scaled(color.g()) << 8 |
                                  scaled(color.b());
    attributes.event_mask = ExposureMask;
    const Window window = XCreateWindow(
        display, DefaultRootWindow(display), x, y, width, height, 0, 32, InputOutput, info.visual,
        CWOverrideRedirect | CWBackPixel | CWBorderPixel | CWColormap | CWEventMask, &attributes);
    XMapRaised(display, window);
    XEvent event;
    XWindowEvent(display, window, ExposureMask, &event);
    XSync(display, False);
  }

  bool pointerAt(X11ScreenProbe& probe, int x, int y) {
    return eventually([&] { return probe.cursorPos() == ScreenPoint{x, y}; });
  }

  Display* display = nullptr;
};

TEST_F(X11ScreenProbeTest, ReadsThePointerThePixelUnderItAndTheLeftButton) {
  paint(100, 100, 200, 150, teal);
  paint(400, 100, 200, 150, orange);
  X11ScreenProbe probe;

  ASSERT_TRUE(run("xdotool mousemove 150 160"));
  ASSERT_TRUE(pointerAt(probe, 150, 160));
  EXPECT_EQ(probe.colorAt(150, 160), teal);
  EXPECT_EQ(probe.colorAt(450, 120), orange);
  EXPECT_FALSE(probe.leftButtonDown());

  ASSERT_TRUE(run("xdotool mousemove 599 249"));
  ASSERT_TRUE(pointerAt(probe, 599, 249));
  EXPECT_EQ(probe.colorAt(599, 249), orange);

  ASSERT_TRUE(run("xdotool mousedown 1"));
  EXPECT_TRUE(eventually([&] { return probe.leftButtonDown(); }));
  ASSERT_TRUE(run("xdotool mouseup 1"));
  EXPECT_TRUE(eventually([&] { return !probe.leftButtonDown(); }));
  ASSERT_TRUE(run("xdotool mousedown 3"));
  EXPECT_FALSE(probe.leftButtonDown()) << "only the left button counts";
  run("xdotool mouseup 3");
}

// A sample as the controller takes it (position, pixel, button), and what it cost.
struct Sample {
  std::optional<ScreenPoint> position;
  std::optional<PickedColor> color;
  bool down = false;
  std::uint64_t requests = 0;
  std::uint64_t roundTrips = 0;
};

Sample sample(X11ScreenProbe& probe) {
  Sample s;
  const auto requests = probe.requestsMade();
  const auto roundTrips = probe.roundTrips();
  s.position = probe.cursorPos();
  if (s.position) s.color = probe.colorAt(s.position->x, s.position->y);
  s.down = probe.leftButtonDown();
  s.requests = probe.requestsMade() - requests;
  s.roundTrips = probe.roundTrips() - roundTrips;
  return s;
}

TEST_F(X11ScreenProbeTest, ASampleOfARestingPointerIsOneRoundTripAndAMovedOneMore) {
  // Reading from windows (XWayland), the pixel read along is the window's where it was, with
  // where that point now lies in it.
  const struct {
    X11ScreenProbe::Pixels pixels;
    const char* what;
    std::uint64_t restingRequests, movedRoundTrips;
  } modes[] = {
      {X11ScreenProbe::Pixels::kFromRoot, "from the root window", 2, 2},
      {X11ScreenProbe::Pixels::kFromWindows, "from windows", 3, 4},
  };
  for (const auto& mode : modes) {
    SCOPED_TRACE(mode.what);
    // Teal with an orange right half, inside one top-level window.
    const Window top = paint(100, 100, 200, 150, teal);
    paint(100, 0, 100, 150, orange, top);
    X11ScreenProbe probe(mode.pixels);
    ASSERT_TRUE(run("xdotool mousemove 150 160"));
    ASSERT_TRUE(pointerAt(probe, 150, 160));
    sample(probe);  // the first pixel read at this place

    for (const bool held : {false, true, false}) {
      SCOPED_TRACE(held);
      ASSERT_TRUE(run(held ? "xdotool mousedown 1" : "xdotool mouseup 1"));
      ASSERT_TRUE(eventually([&] { return probe.leftButtonDown() == held; }));
      sample(probe);
      const Sample resting = sample(probe);
      EXPECT_EQ(resting.position, (ScreenPoint{150, 160}));
      EXPECT_EQ(resting.color, teal);
      EXPECT_EQ(resting.down, held);
      EXPECT_EQ(resting.requests, mode.restingRequests);
      EXPECT_EQ(resting.roundTrips, 1u);
    }

    // The window moves under the resting pointer: the point now lies in its orange half.
    XMoveWindow(display, top, 0, 100);
    XSync(display, False);
    EXPECT_EQ(sample(probe).color, orange);
    EXPECT_EQ(sample(probe).roundTrips, 1u);

    // The screen changes under the resting pointer: the pixel read along is the new one.
    paint(140, 150, 20, 20, teal);
    EXPECT_EQ(sample(probe).color, teal);
    const Sample changed = sample(probe);
    EXPECT_EQ(changed.color, teal);
    EXPECT_EQ(changed.roundTrips, 1u);

    // Moved: what was read along is of the old place, and the new one is read again.
    ASSERT_TRUE(run("xdotool mousemove 150 120"));
    Sample moved;
    ASSERT_TRUE(eventually([&] {
      moved = sample(probe);
      return moved.position == ScreenPoint{150, 120};
    }));
    EXPECT_EQ(moved.color, orange);
    EXPECT_EQ(moved.roundTrips, mode.movedRoundTrips);
    const Sample restingAgain = sample(probe);
    EXPECT_EQ(restingAgain.color, orange);
    EXPECT_EQ(restingAgain.roundTrips, 1u);
  }
}

// The program's loop, reduced to one descriptor: calls back whenever it has data.
class OneDescriptorLoop {
 public:
  ProbeLoop loop() {
    return {[this](int fd, std::function<void()> onReadable) {
              _fd = fd;
              _onReadable = std::move(onReadable);
              return std::uint64_t{7};
            },
            [this](std::uint64_t) { _fd = -1; }, [](const std::function<void()>& task) { task(); }};
  }
  // One turn of the loop, without waiting.
  void turn() {
    if (_fd < 0) return;
    pollfd p{_fd, POLLIN, 0};
    if (poll(&p, 1, 0) > 0 && _onReadable) _onReadable();
  }
  bool watching() const { return _fd >= 0; }

 private:
  int _fd = -1;
  std::function<void()> _onReadable;
};

class X11PressTest : public X11ScreenProbeTest {
 protected:
  // Presses told through the loop, taken as the controller takes them.
  void watch() {
    ASSERT_TRUE(probe.watchPresses(loop.loop(), [this] {
      for (const ScreenPress& p : probe.takePresses()) presses.push_back(p);
    }));
    ASSERT_TRUE(loop.watching());
  }
  bool pressesArrive(std::size_t count) {
    return eventually([&] {
      loop.turn();
      return presses.size() >= count;
    });
  }

  X11ScreenProbe probe;
  OneDescriptorLoop loop;
  std::vector<ScreenPress> presses;
};

TEST_F(X11PressTest, SeesEveryQuickClickAsItHappensWithTheColourUnderIt) {
  paint(100, 100, 200, 150, teal);
  paint(400, 100, 200, 150, orange);
  watch();
  // Press and release with no pause between them: no sample could see the button held.
  ASSERT_TRUE(run("xdotool mousemove 150 160 click 1"));
  ASSERT_TRUE(pressesArrive(1));
  ASSERT_TRUE(run("xdotool mousemove 450 120 click 1 click 1"));
  ASSERT_TRUE(pressesArrive(3));
  ASSERT_TRUE(run("xdotool click 3 click 2"));  // not the primary button
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  loop.turn();
  ASSERT_EQ(presses.size(), 3u);
  EXPECT_EQ(presses[0].position, (ScreenPoint{150, 160}));
  EXPECT_EQ(presses[0].color, teal);
  EXPECT_EQ(presses[1].color, orange);
  EXPECT_EQ(presses[2].color, orange);

  // Presses also come in with the answers to a sample, before its button state is looked at.
  ASSERT_TRUE(run("xdotool click 1"));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(probe.leftButtonDown());
  EXPECT_EQ(probe.takePresses().size(), 1u);

  probe.dispose();
  EXPECT_FALSE(loop.watching()) << "dispose stops the watch";
  EXPECT_FALSE(probe.watchingPresses());
}

TEST_F(X11PressTest, APersonWhoSwappedTheButtonsPicksWithTheirPrimaryButton) {
  paint(100, 100, 200, 150, teal);
  unsigned char original[256];
  const int count = XGetPointerMapping(display, original, 256);
  ASSERT_GE(count, 3);
  unsigned char swapped[256];
  std::copy(original, original + count, swapped);
  std::swap(swapped[0], swapped[2]);
  ASSERT_EQ(XSetPointerMapping(display, swapped, count), MappingSuccess);
  XSync(display, False);

  watch();
  ASSERT_TRUE(run("xdotool mousemove 150 160 click 1 click 3"));
  ASSERT_TRUE(pressesArrive(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  loop.turn();
  EXPECT_EQ(presses.size(), 1u) << "the physical left button is now the secondary one";
  ASSERT_TRUE(run("xdotool mousedown 3"));
  EXPECT_TRUE(eventually([&] { return probe.leftButtonDown(); }));
  run("xdotool mouseup 3");

  XSetPointerMapping(display, original, count);
  XSync(display, False);
}

TEST(X11ButtonMappingTest, APhysicalButtonStandsForWhatTheMappingSays) {
  const std::vector<unsigned char> usual{1, 2, 3, 4, 5};
  const std::vector<unsigned char> leftHanded{3, 2, 1, 4, 5};
  const struct {
    const std::vector<unsigned char>* mapping;
    int physical, logical;
  } cases[] = {
      {&usual, 1, 1},      {&usual, 3, 3}, {&leftHanded, 1, 3}, {&leftHanded, 3, 1},
      {&leftHanded, 2, 2}, {&usual, 0, 0}, {&usual, 6, 0},      {&usual, -1, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(X11ScreenProbe::logicalButton(*c.mapping, c.physical), c.logical)
        << "physical " << c.physical;
  }
}

TEST_F(X11ScreenProbeTest, AnswersNothingForAPixelOffTheScreenAndCarriesOn) {
  paint(100, 100, 50, 50, teal);
  X11ScreenProbe probe;
  EXPECT_EQ(probe.colorAt(-1, 10), std::nullopt);
  EXPECT_EQ(probe.colorAt(10, 100000), std::nullopt);
  EXPECT_EQ(probe.colorAt(120, 120), teal);
  EXPECT_TRUE(probe.connected());
}

TEST_F(X11ScreenProbeTest, FromWindowsAPixelIsReadFromTheTopmostWindowAtThePoint) {
  // As on XWayland, whose root window has no contents: each read goes to the window at the point.
  paint(100, 100, 200, 150, teal);
  paint(250, 200, 200, 150, orange);  // above the teal one where they overlap
  paintWithAlpha(600, 100, 100, 100, teal, 255);
  paintWithAlpha(750, 100, 100, 100, orange, 0);
  X11ScreenProbe probe(X11ScreenProbe::Pixels::kFromWindows);
  const struct {
    int x, y;
    std::optional<PickedColor> color;
    const char* what;
  } cases[] = {
      {150, 120, teal, "inside the first window"},
      {299, 249, orange, "where the second lies over the first"},
      {260, 210, orange, "the second's corner"},
      {449, 349, orange, "the second's last pixel"},
      {450, 350, std::nullopt, "just outside, over no window"},
      {650, 150, teal, "an opaque window with an alpha channel"},
      {800, 150, std::nullopt, "a fully transparent window: what lies beneath is not known"},
      {-5, 10, std::nullopt, "off the screen"},
  };
  for (int round = 0; round < 2; ++round) {
    for (const auto& c : cases) {
      EXPECT_EQ(probe.colorAt(c.x, c.y), c.color) << c.what << " (" << c.x << "," << c.y << ")";
    }
  }
  EXPECT_TRUE(probe.connected());
}

TEST_F(X11ScreenProbeTest, TheProviderClosesTheConnectionWhenTheContainerIsDisposed) {
  paint(100, 100, 50, 50, teal);
  toolkit::ProviderContainer container;
  const auto probe = container.read(screenProbeProvider);
  auto* x11 = dynamic_cast<X11ScreenProbe*>(probe.get());
  ASSERT_NE(x11, nullptr);
  EXPECT_FALSE(x11->connected()) << "no connection before the first read";
  EXPECT_EQ(probe->colorAt(120, 120), teal);
  EXPECT_TRUE(x11->connected());

  container.dispose();
  EXPECT_FALSE(x11->connected());
  x11->dispose();  // a second time does nothing
  EXPECT_EQ(probe->colorAt(120, 120), teal) << "a later read connects again";
  EXPECT_TRUE(x11->connected());
}

TEST_F(X11ScreenProbeTest, AFailedConnectionIsNotKept) {
  const std::string real = std::getenv("DISPLAY");
  setenv("DISPLAY", ":65000", 1);  // no server there
  X11ScreenProbe probe;
  EXPECT_EQ(probe.cursorPos(), std::nullopt);
  EXPECT_EQ(probe.colorAt(0, 0), std::nullopt);
  EXPECT_FALSE(probe.leftButtonDown());
  EXPECT_FALSE(probe.connected());

  setenv("DISPLAY", real.c_str(), 1);
  paint(100, 100, 50, 50, orange);
  EXPECT_EQ(probe.colorAt(120, 120), orange);
  EXPECT_TRUE(probe.connected());
}

}  // namespace
}  // namespace dapplet
