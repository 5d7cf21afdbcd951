// The portal probe on a real PipeWire daemon with its session manager and a private session bus,
// which portal_probe_test.sh starts along with a producer of two monitor streams. Each test starts
// its own stand-in portal. The probe is the one the program makes on a Wayland desktop, driven
// through the picker's controller.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/src/app/app_providers.h"
#include "core/tests/fake_settings.h"
#include "picker/src/di.h"
#include "picker/src/logic/screen_probe.h"
#include "picker/src/logic/x11/wayland/desktop_picker.h"
#include "picker/src/logic/x11/wayland/portal_screen_probe.h"
#include "toolkit/src/state/provider_container.h"

namespace dapplet {
namespace {

using korvel::testing::FakeSettings;

std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The producer's monitors, as the wrapper script made them: 64 x 48 frames, the left half in one
// colour and the right half in another, side by side on the desktop.
struct Layout {
  std::vector<std::string> nodes;
};

Layout layout() {
  Layout l;
  std::stringstream nodes(env("DAPPLET_TEST_NODES"));
  for (std::string node; std::getline(nodes, node, ',');) l.nodes.push_back(node);
  return l;
}

// A stand-in portal, for as long as the object lives.
class Portal {
 public:
  explicit Portal(std::vector<std::string> extra) {
    const Layout l = layout();
    std::vector<std::string> args{env("DAPPLET_TEST_PORTAL")};
    args.insert(args.end(), {"--monitor", l.nodes.at(0) + ":0:0:64:48"});
    args.insert(args.end(), {"--monitor", l.nodes.at(1) + ":64:0:64:48"});
    args.insert(args.end(), {"--log", log});
    args.insert(args.end(), extra.begin(), extra.end());
    std::remove(log.c_str());
    int out[2];
    EXPECT_EQ(pipe(out), 0);
    pid = fork();
    if (pid == 0) {
      dup2(out[1], 1);
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(out[1]);
    char ready[16] = {};
    const ssize_t n = read(out[0], ready, sizeof ready - 1);
    close(out[0]);
    EXPECT_GT(n, 0) << "the stand-in portal did not start";
  }
  ~Portal() {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
  Portal(const Portal&) = delete;
  Portal& operator=(const Portal&) = delete;

  void withdraw() const { kill(pid, SIGUSR1); }
  void pressShortcut() const { kill(pid, SIGUSR2); }
  // The log's lines that begin with `kind` ("start", "select").
  std::vector<std::string> lines(const std::string& kind) const {
    std::vector<std::string> found;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
      if (line.rfind(kind + " ", 0) == 0) found.push_back(line);
    }
    return found;
  }
  std::vector<std::string> starts() const { return lines("start"); }

  std::string log = env("DAPPLET_TEST_DIR") + "/portal.log";
  pid_t pid = -1;
};

void moveCursor(int monitor, int x, int y) {
  std::ofstream fifo(env("DAPPLET_TEST_CURSOR_FIFO"));
  fifo << "cursor " << monitor << " " << x << " " << y << "\n";
}

// Ends the producer's stream of `monitor`, as unplugging it does.
void endMonitor(int monitor) {
  std::ofstream fifo(env("DAPPLET_TEST_CURSOR_FIFO"));
  fifo << "end " << monitor << "\n";
}

// The program's loop as far as the probe uses it: tasks posted from any thread, run by the
// test's samples.
class PostedTasks {
 public:
  ProbeLoop loop() {
    return {{}, {}, [this](std::function<void()> task) {
              std::lock_guard lock(_mutex);
              _tasks.push_back(std::move(task));
            }};
  }
  void run() {
    std::vector<std::function<void()>> tasks;
    {
      std::lock_guard lock(_mutex);
      tasks.swap(_tasks);
    }
    for (auto& task : tasks) task();
  }

 private:
  std::mutex _mutex;
  std::vector<std::function<void()>> _tasks;
};

class PortalProbeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(env("DAPPLET_TEST_NODES").empty()) << "run through portal_probe_test.sh";
    // The program takes the portal probe on a Wayland desktop.
    setenv("WAYLAND_DISPLAY", "wayland-test", 1);
    // No XWayland here: the pointer and the pixels of its windows are not read from the test
    // display, where other tests' windows come and go.
    unsetenv("DISPLAY");
  }

  // `probe`: a probe of the test's own in place of the system's.
  void start(std::shared_ptr<ScreenProbe> probe = nullptr) {
    std::vector<toolkit::Override> overrides{
        korvel::settingsServiceProvider.overrideWithValue(_settings)};
    if (probe) overrides.push_back(screenProbeProvider.overrideWithValue(std::move(probe)));
    _container = std::make_unique<toolkit::ProviderContainer>(std::move(overrides));
    _container->read(pickerProvider);
  }
  void stop() {
    if (_container) _container->dispose();
    _container.reset();
  }
  void TearDown() override { stop(); }

  PickerController& controller() { return _container->notifier(pickerProvider); }
  PickerState state() { return _container->read(pickerProvider); }
  wayland::PortalScreenProbe& probe() {
    return dynamic_cast<wayland::PortalScreenProbe&>(*_container->read(screenProbeProvider));
  }

  // Samples as the screen's timer would, until `done` or ten seconds.
  bool sampleUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
      _posted.run();
      controller().refreshPreview();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  std::shared_ptr<FakeSettings> _settings = std::make_shared<FakeSettings>();
  std::unique_ptr<toolkit::ProviderContainer> _container;
  PostedTasks _posted;
};

TEST_F(PortalProbeTest, PreviewFollowsThePointerAcrossBothMonitorsAndSpacePicks) {
  Portal portal({});
  start();
  const struct {
    int monitor, x, y;
    ScreenPoint desktop;
    PickedColor color;
  } cases[] = {
      {0, 5, 5, {5, 5}, PickedColor(0xC8, 0x64, 0x32)},
      {0, 40, 30, {40, 30}, PickedColor(0x1A, 0x2B, 0x3C)},
      {1, 2, 47, {66, 47}, PickedColor(0x00, 0xFF, 0x00)},
      {1, 63, 0, {127, 0}, PickedColor(0x00, 0x00, 0xFF)},
      {0, 31, 10, {31, 10}, PickedColor(0xC8, 0x64, 0x32)},
  };
  for (const auto& c : cases) {
    moveCursor(c.monitor, c.x, c.y);
    EXPECT_TRUE(sampleUntil([&] {
      return probe().cursorPos() == c.desktop && state().preview() == c.color;
    })) << "monitor "
        << c.monitor << " at " << c.x << "," << c.y << ": preview "
        << (state().preview() ? state().preview()->hex() : "none") << ", error "
        << state().error().value_or("");
  }
  EXPECT_TRUE(state().error().value_or("").empty());

  controller().pickPreview();
  ASSERT_FALSE(state().history().empty());
  EXPECT_EQ(state().history().front(), PickedColor(0xC8, 0x64, 0x32));
  // Nothing here can see a press: no pick comes from the button.
  EXPECT_FALSE(probe().leftButtonDown());
}

TEST_F(PortalProbeTest, ARefusalShowsTheNoticeAndAskingAgainWorks) {
  Portal portal({"--refuse", "1"});
  start();
  moveCursor(0, 5, 5);
  ASSERT_TRUE(sampleUntil([&] { return !state().error().value_or("").empty(); }));
  EXPECT_EQ(probe().phase(), wayland::PortalScreenProbe::Phase::kRefused);
  EXPECT_FALSE(state().preview());

  probe().askAgain();
  EXPECT_TRUE(sampleUntil([&] {
    return state().preview() == PickedColor(0xC8, 0x64, 0x32) &&
           state().error().value_or("x").empty();
  }));
  const auto starts = portal.starts();
  ASSERT_EQ(starts.size(), 2U);
  EXPECT_NE(starts[0].find("granted=0"), std::string::npos) << starts[0];
  EXPECT_NE(starts[1].find("granted=1"), std::string::npos) << starts[1];
}

TEST_F(PortalProbeTest, TheSecondStartReusesThePermissionWithoutAsking) {
  Portal portal({});
  moveCursor(0, 40, 30);
  start();
  ASSERT_TRUE(sampleUntil([&] { return state().preview() == PickedColor(0x1A, 0x2B, 0x3C); }));
  const auto tokens = _settings->writesOf("screenCast.restoreToken");
  ASSERT_EQ(tokens.size(), 1U);
  stop();

  start();
  ASSERT_TRUE(sampleUntil([&] { return state().preview() == PickedColor(0x1A, 0x2B, 0x3C); }));
  const auto starts = portal.starts();
  ASSERT_EQ(starts.size(), 2U);
  EXPECT_NE(starts[0].find("asked=1"), std::string::npos) << starts[0];
  EXPECT_EQ(starts[1], "start token=" + tokens[0] + " asked=0 granted=1");
}

TEST_F(PortalProbeTest, AWithdrawnSessionShowsTheNoticeAndAskingAgainWorks) {
  Portal portal({});
  moveCursor(1, 2, 2);
  start();
  ASSERT_TRUE(sampleUntil([&] { return state().preview() == PickedColor(0x00, 0xFF, 0x00); }))
      << (state().preview() ? state().preview()->hex() : "none") << " "
      << state().error().value_or("");
  portal.withdraw();
  ASSERT_TRUE(sampleUntil([&] { return !state().error().value_or("").empty(); }));
  EXPECT_EQ(probe().phase(), wayland::PortalScreenProbe::Phase::kFailed);

  // The notice stays until a sample reads a new colour.
  probe().askAgain();
  moveCursor(1, 40, 2);
  EXPECT_TRUE(sampleUntil([&] {
    return state().error().value_or("x").empty() &&
           state().preview() == PickedColor(0x00, 0x00, 0xFF);
  }));
}

// XWayland as the portal probe sees it: the pointer while it is over one of its windows, and the
// pixels of its windows.
class FakeXWayland final : public ScreenProbe {
 public:
  std::optional<ScreenPoint> cursorPos() override { return pointer; }
  std::optional<PickedColor> colorAt(int x, int y) override {
    reads.push_back({x, y});
    return color;
  }
  bool leftButtonDown() override { return false; }

  std::optional<ScreenPoint> pointer;
  std::optional<PickedColor> color;
  std::vector<ScreenPoint> reads;
};

TEST_F(PortalProbeTest, WithoutFramesTheColourComesFromTheXWaylandWindowUnderThePointer) {
  // A portal that gives no frames (here it refuses; the wlroots one on a desktop without a GPU
  // cannot deliver any): the window under the pointer still has its pixels, and the notice with
  // its way to ask again stays while the preview follows them.
  Portal portal({"--refuse", "1"});
  auto xwayland = std::make_unique<FakeXWayland>();
  FakeXWayland& x = *xwayland;
  x.pointer = ScreenPoint{30, 40};
  x.color = PickedColor(0x12, 0x34, 0x56);
  wayland::PortalScreenProbe::Options options;
  options.pointer = std::move(xwayland);
  auto probe = std::make_shared<wayland::PortalScreenProbe>(std::move(options));
  start(probe);
  moveCursor(0, 5, 5);

  ASSERT_TRUE(
      sampleUntil([&] { return probe->phase() == wayland::PortalScreenProbe::Phase::kRefused; }));
  ASSERT_TRUE(sampleUntil([&] { return state().preview() == x.color; }));
  EXPECT_EQ(x.reads.back(), (ScreenPoint{30, 40}));
  EXPECT_FALSE(state().error().value_or("").empty()) << "the refusal's notice went away";

  // Off the XWayland windows: nothing is read, and the preview holds.
  x.pointer.reset();
  const auto readsBefore = x.reads.size();
  for (int i = 0; i < 3; ++i) controller().refreshPreview();
  EXPECT_EQ(x.reads.size(), readsBefore);
  EXPECT_EQ(state().preview(), PickedColor(0x12, 0x34, 0x56));

  // Granted now: the frames and their pointer take over, and the notice goes.
  probe->askAgain();
  EXPECT_TRUE(sampleUntil([&] {
    return state().preview() == PickedColor(0xC8, 0x64, 0x32) &&
           state().error().value_or("x").empty();
  })) << (state().preview() ? state().preview()->hex() : "none");
}

TEST_F(PortalProbeTest, WithoutPointerMetadataThePointerIsLeftOutOfTheFrames) {
  // A portal without the metadata mode (the wlroots one): asking for the pointer drawn into the
  // frames would read the pointer's own pixels, so it is left out, and the window says where the
  // colour follows the pointer.
  Portal portal({"--cursor-modes", "3"});
  start();
  moveCursor(0, 5, 5);
  ASSERT_TRUE(
      sampleUntil([&] { return probe().phase() == wayland::PortalScreenProbe::Phase::kRunning; }));
  EXPECT_EQ(portal.lines("select"), std::vector<std::string>{"select cursor_mode=1"});
  EXPECT_TRUE(probe().access().pointerOnlyOverOwnWindow);
  EXPECT_FALSE(probe().cursorFromFrames());
  // The frames flow, but nothing places the pointer: the preview holds (here: none yet).
  EXPECT_TRUE(
      sampleUntil([&] { return probe().colorAt(70, 10) == PickedColor(0x00, 0xFF, 0x00); }));
  EXPECT_FALSE(state().preview());
}

// The notice says which way sharing did not come: the desktop has none, or it failed to start
// it. Asking again works once the desktop manages.
TEST_F(PortalProbeTest, TheNoticeTellsADesktopWithoutSharingFromOneThatFailedToStartIt) {
  const struct {
    std::vector<std::string> portal;
    ScreenAccess::Problem problem;
  } cases[] = {
      {{"--fail-start", "other"}, ScreenAccess::Problem::kStartFailed},
      {{"--fail-start", "error"}, ScreenAccess::Problem::kStartFailed},
      {{"--no-screencast"}, ScreenAccess::Problem::kUnavailable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.portal.at(0) + " " + (c.portal.size() > 1 ? c.portal[1] : ""));
    Portal portal(c.portal);
    moveCursor(0, 5, 5);
    start();
    ASSERT_TRUE(sampleUntil([&] { return !state().error().value_or("").empty(); }));
    EXPECT_EQ(probe().access().problem, c.problem);
    EXPECT_FALSE(state().preview());
    if (c.problem == ScreenAccess::Problem::kStartFailed) {
      probe().askAgain();
      EXPECT_TRUE(sampleUntil([&] {
        return state().preview() == PickedColor(0xC8, 0x64, 0x32) &&
               state().error().value_or("x").empty();
      }));
      EXPECT_EQ(probe().access().problem, ScreenAccess::Problem::kNone);
    }
    stop();
  }
}

// A monitor unplugged mid-session: its stream ends, the other's goes on. The preview over the
// remaining monitor keeps following the pointer; over the removed one it holds its last colour.
TEST_F(PortalProbeTest, AMonitorRemovedMidSessionLeavesTheOtherWorking) {
  Portal portal({});
  moveCursor(1, 2, 2);
  start();
  ASSERT_TRUE(sampleUntil([&] { return state().preview() == PickedColor(0x00, 0xFF, 0x00); }));

  endMonitor(1);
  // Long enough for PipeWire to have told the probe.
  for (int i = 0; i < 25; ++i) {
    controller().refreshPreview();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(state().preview(), PickedColor(0x00, 0xFF, 0x00));
  EXPECT_TRUE(state().error().value_or("").empty()) << *state().error();
  EXPECT_EQ(probe().phase(), wayland::PortalScreenProbe::Phase::kRunning);

  const struct {
    int monitor, x, y;
    PickedColor color;
  } moves[] = {
      {0, 5, 5, PickedColor(0xC8, 0x64, 0x32)},
      {0, 40, 30, PickedColor(0x1A, 0x2B, 0x3C)},
  };
  for (const auto& m : moves) {
    moveCursor(m.monitor, m.x, m.y);
    EXPECT_TRUE(sampleUntil([&] { return state().preview() == m.color; }))
        << m.x << "," << m.y << ": " << (state().preview() ? state().preview()->hex() : "none")
        << " " << state().error().value_or("");
  }
  EXPECT_TRUE(state().error().value_or("").empty());
  // Nothing reads over the removed monitor any more.
  EXPECT_FALSE(probe().colorAt(100, 10));
}

// Space where no preview follows the pointer: the desktop's own picker picks, and the preview
// shows its colour. Elsewhere Space picks the preview and the desktop's picker stays shut.
TEST_F(PortalProbeTest, WhereNoPreviewFollowsThePointerSpaceAsksTheDesktopsPicker) {
  const PickedColor picked(51, 102, 255);
  const struct {
    const char* name;
    std::vector<std::string> portal;
    bool live;                            // the frames place the pointer
    bool desktopAsked;                    // PickColor was called
    std::optional<PickedColor> expected;  // the head of the history after Space
  } cases[] = {
      {"sharing refused", {"--refuse", "1", "--pick", "0.2,0.4,1"}, false, true, picked},
      {"no sharing offered", {"--no-screencast", "--pick", "0.2,0.4,1"}, false, true, picked},
      {"no pointer in the frames",
       {"--cursor-modes", "3", "--pick", "0.2,0.4,1"},
       false,
       true,
       picked},
      {"the person pressed Escape",
       {"--refuse", "1", "--pick", "cancel"},
       false,
       true,
       std::nullopt},
      {"a portal without the picker",
       {"--refuse", "1", "--screenshot-version", "1"},
       false,
       false,
       std::nullopt},
      {"a live preview", {"--pick", "0.2,0.4,1"}, true, false, PickedColor(0xC8, 0x64, 0x32)},
  };
  // No X display: the pointer over XWayland windows cannot be read here.
  unsetenv("DISPLAY");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Portal portal(c.portal);
    moveCursor(0, 5, 5);
    start();
    // Settled: the notice shown, or the frames flowing (and placing the pointer where they do).
    ASSERT_TRUE(sampleUntil([&] {
      if (c.live) return state().preview().has_value();
      return !state().error().value_or("").empty() ||
             (probe().phase() == wayland::PortalScreenProbe::Phase::kRunning &&
              probe().colorAt(5, 5).has_value());
    }));
    const std::string errorBefore = state().error().value_or("");

    controller().pickPreview();
    if (c.expected) {
      EXPECT_TRUE(sampleUntil([&] {
        return !state().history().empty() && state().history().front() == *c.expected;
      })) << (state().history().empty() ? "no pick" : state().history().front().hex());
      EXPECT_EQ(state().preview(), c.expected);
    } else {
      // Long enough for the stand-in's answer to have come.
      if (c.desktopAsked) sampleUntil([&] { return portal.lines("pick").size() == 1; });
      for (int i = 0; i < 10; ++i) {
        controller().refreshPreview();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      EXPECT_TRUE(state().history().empty());
      EXPECT_FALSE(state().preview());
    }
    EXPECT_EQ(portal.lines("pick").size(), c.desktopAsked ? 1U : 0U);
    // Neither a cancelled pick nor a missing picker is a failure to show.
    EXPECT_EQ(state().error().value_or(""), errorBefore);
    stop();
    _settings = std::make_shared<FakeSettings>();
  }
}

// The desktop's own shortcut picks from anywhere as Space does: the preview where it follows the
// pointer, else the desktop's picker. A desktop without the shortcuts is no failure.
TEST_F(PortalProbeTest, TheDesktopsShortcutPicksAsSpaceDoes) {
  const PickedColor picked(51, 102, 255);
  const struct {
    const char* name;
    std::vector<std::string> portal;
    bool bound;
    std::optional<PickedColor> expected;  // the head of the history after the shortcut
  } cases[] = {
      {"a live preview", {"--pick", "0.2,0.4,1"}, true, PickedColor(0x00, 0x00, 0xFF)},
      {"sharing refused", {"--refuse", "1", "--pick", "0.2,0.4,1"}, true, picked},
      {"no shortcuts", {"--no-shortcuts"}, false, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Portal portal(c.portal);
    moveCursor(1, 40, 2);
    start();
    ASSERT_TRUE(sampleUntil([&] {
      return state().preview() || !state().error().value_or("").empty() ||
             probe().phase() == wayland::PortalScreenProbe::Phase::kRunning;
    }));
    controller().watchShortcut(_posted.loop(), "Pick colour");
    if (c.bound) {
      ASSERT_TRUE(sampleUntil([&] { return !portal.lines("bind").empty(); }));
      EXPECT_EQ(portal.lines("bind"),
                std::vector<std::string>{"bind pick description=Pick colour"});
    }
    // Settled where it shows: the preview in, or the notice up.
    ASSERT_TRUE(
        sampleUntil([&] { return state().preview() || !state().error().value_or("").empty(); }));
    const std::string errorBefore = state().error().value_or("");

    portal.pressShortcut();
    if (c.expected) {
      EXPECT_TRUE(sampleUntil([&] {
        return !state().history().empty() && state().history().front() == *c.expected;
      })) << (state().history().empty() ? "no pick" : state().history().front().hex());
    } else {
      for (int i = 0; i < 20; ++i) {
        _posted.run();
        controller().refreshPreview();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      EXPECT_TRUE(state().history().empty());
      EXPECT_TRUE(portal.lines("bind").empty());
    }
    EXPECT_EQ(state().error().value_or(""), errorBefore);
    stop();
    _settings = std::make_shared<FakeSettings>();
  }
}

// The portal's fractions of full intensity, as 8-bit channels: the nearest value, ends held.
TEST(DesktopPickerColour, FractionsRoundToTheNearestChannelValue) {
  const struct {
    double fraction;
    int channel;
  } cases[] = {
      {0.0, 0},   {0.49 / 255, 0},     {0.51 / 255, 1},     {0.2, 51},
      {0.5, 128}, {254.49 / 255, 254}, {254.51 / 255, 255}, {1.0, 255},
      {-0.25, 0}, {1.5, 255},          {std::nan(""), 0},
  };
  for (const auto& c : cases) {
    const PickedColor color = wayland::colorFromFractions(c.fraction, 0.0, 1.0);
    EXPECT_EQ(color.r(), c.channel) << c.fraction;
    EXPECT_EQ(color, PickedColor(c.channel, 0, 255)) << c.fraction;
    EXPECT_EQ(wayland::colorFromFractions(0.0, c.fraction, 0.0), PickedColor(0, c.channel, 0));
    EXPECT_EQ(wayland::colorFromFractions(1.0, 1.0, c.fraction), PickedColor(255, 255, c.channel));
  }
}

}  // namespace
}  // namespace dapplet
