/*
 * Checks the Windows screen probe against the real desktop: pointer position, pixel colour, button
 * state, presses caught by a hook, and the lifetime of its screen device context. Tests that need
 * a known colour first put up a PaintedWindow covering the spot they read, then move the pointer
 * into it. Injected input and painting take effect some time later, so results are awaited with
 * eventually(), which keeps running this thread's messages through pump() in the meantime. The
 * hook test collects posted tasks in a vector and runs them itself, so it decides when the
 * callback fires. The last test obtains the probe from a container, to tie its cleanup to the
 * container's disposal.
 */
#include "picker/src/logic/win32/windows_screen_probe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "toolkit/src/state/provider_container.h"

namespace dapplet {
namespace {

// The same colour as RGB(18, 52, 86) of the painted windows; in hexadecimal its channels are 12,
// 34 and 56.
const PickedColor teal(18, 52, 86);

TEST(WindowsScreenProbeTest, DecodesAColorRefAsBlueGreenRed) {
  EXPECT_EQ(WindowsScreenProbe::decodeColorRef(0x000000FF), PickedColor(255, 0, 0));
  // Blue sits in bits 16 to 23, so 0x00FF0000 is pure blue; read as RRGGBB it would be red.
  EXPECT_EQ(WindowsScreenProbe::decodeColorRef(0x00FF0000), PickedColor(0, 0, 255));
  EXPECT_EQ(WindowsScreenProbe::decodeColorRef(0xAB563412), teal) << "the top byte is ignored";
}

// Lets the window's messages (painting among them) run for a while.
void pump(std::chrono::milliseconds duration) {
  const auto end = std::chrono::steady_clock::now() + duration;
  while (std::chrono::steady_clock::now() < end) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    // A short sleep between rounds keeps the wait from spinning; PeekMessageW returns at once when
    // the queue is empty.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// Tests the condition before the clock, so one that already holds succeeds without waiting. Gives
// up after about five seconds.
bool eventually(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    pump(std::chrono::milliseconds(10));
  }
  return true;
}

// The input goes to whatever is under the pointer. A failed ASSERT leaves just this helper, and
// the calling test carries on.
void pressLeft(bool down) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
  ASSERT_EQ(SendInput(1, &input, sizeof input), 1u);
}

// A top-most window of our own filled with one colour. Under Wine the screen device context
// sees Wine's windows, not other programs of the X display.
class PaintedWindow {
 public:
  PaintedWindow(int x, int y, int width, int height, COLORREF color)
      : _brush(CreateSolidBrush(color)) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    // DefWindowProcW erases the background with this brush, which is all the painting the window
    // needs.
    windowClass.hbrBackground = _brush;
    windowClass.lpszClassName = L"DappletProbeTestWindow";
    RegisterClassW(&windowClass);
    _window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, windowClass.lpszClassName, L"",
                              WS_POPUP | WS_VISIBLE, x, y, width, height, nullptr, nullptr,
                              windowClass.hInstance, nullptr);
    // Paints at once instead of waiting for the queue; the pump afterwards leaves the screen time
    // to show it.
    UpdateWindow(_window);
    pump(std::chrono::milliseconds(300));
  }
  ~PaintedWindow() {
    // The window goes first: a class cannot be unregistered while a window of it exists.
    DestroyWindow(_window);
    UnregisterClassW(L"DappletProbeTestWindow", GetModuleHandleW(nullptr));
    DeleteObject(_brush);
  }
  PaintedWindow(const PaintedWindow&) = delete;
  PaintedWindow& operator=(const PaintedWindow&) = delete;

  bool created() const { return _window != nullptr; }

 private:
  HBRUSH _brush;
  HWND _window = nullptr;
};

TEST(WindowsScreenProbeTest, ReadsThePointerThePixelUnderItAndTheLeftButton) {
  PaintedWindow painted(100, 100, 200, 150, RGB(18, 52, 86));
  ASSERT_TRUE(painted.created());
  WindowsScreenProbe probe;

  // (150, 160) lies inside the window, which spans x 100 to 299 and y 100 to 249.
  ASSERT_TRUE(SetCursorPos(150, 160));
  EXPECT_TRUE(eventually([&] { return probe.cursorPos() == ScreenPoint{150, 160}; }));
  EXPECT_TRUE(eventually([&] { return probe.colorAt(150, 160) == teal; }))
      << "read " << (probe.colorAt(150, 160) ? probe.colorAt(150, 160)->hex() : "nothing");
  EXPECT_FALSE(probe.leftButtonDown());

  pressLeft(true);
  EXPECT_TRUE(eventually([&] { return probe.leftButtonDown(); }));
  // Released again within the test, since the button state belongs to the whole desktop and would
  // carry over into later tests.
  pressLeft(false);
  EXPECT_TRUE(eventually([&] { return !probe.leftButtonDown(); }));
}

TEST(WindowsScreenProbeTest, ThePrimaryButtonIsTheRightOneForAPersonWhoSwappedThem) {
  EXPECT_EQ(WindowsScreenProbe::primaryButtonKey(false), VK_LBUTTON);
  EXPECT_EQ(WindowsScreenProbe::primaryButtonKey(true), VK_RBUTTON);
  EXPECT_EQ(WindowsScreenProbe::primaryButtonDownMessage(false), WM_LBUTTONDOWN);
  EXPECT_EQ(WindowsScreenProbe::primaryButtonDownMessage(true), WM_RBUTTONDOWN);
}

TEST(WindowsScreenProbeTest, TheHookSeesAQuickClickWithTheColourUnderItUntilDisposed) {
  PaintedWindow painted(100, 100, 200, 150, RGB(18, 52, 86));
  ASSERT_TRUE(painted.created());
  WindowsScreenProbe probe;
  std::vector<std::function<void()>> posted;
  int told = 0;
  ProbeLoop loop{{}, {}, [&](std::function<void()> task) { posted.push_back(std::move(task)); }};
  ASSERT_TRUE(probe.watchPresses(loop, [&] { ++told; }));
  ASSERT_TRUE(probe.hooked());

  ASSERT_TRUE(SetCursorPos(150, 160));
  ASSERT_TRUE(eventually([&] { return probe.colorAt(150, 160) == teal; }));
  // Down and up at once: no sample could see it held.
  pressLeft(true);
  pressLeft(false);
  ASSERT_TRUE(eventually([&] { return !posted.empty(); }));
  // The vector is emptied before the tasks run, so a task that posts another cannot disturb the
  // loop.
  for (auto& task : std::exchange(posted, {})) task();
  EXPECT_EQ(told, 1);
  const auto presses = probe.takePresses();
  ASSERT_EQ(presses.size(), 1u);
  EXPECT_EQ(presses[0].position, (ScreenPoint{150, 160}));
  EXPECT_EQ(presses[0].color, teal);

  probe.dispose();
  EXPECT_FALSE(probe.hooked());
  // After disposal the same click must leave no press behind; the pump gives a hook that was still
  // there time to record it.
  pressLeft(true);
  pressLeft(false);
  pump(std::chrono::milliseconds(100));
  EXPECT_TRUE(probe.takePresses().empty());
}

TEST(WindowsScreenProbeTest, KeepsOneScreenDcUntilTheContainerIsDisposed) {
  toolkit::ProviderContainer container;
  const auto probe = container.read(screenProbeProvider);
  auto* windows = dynamic_cast<WindowsScreenProbe*>(probe.get());
  ASSERT_NE(windows, nullptr);
  EXPECT_FALSE(windows->holdsDc()) << "nothing is held before the first read";
  probe->colorAt(0, 0);
  EXPECT_TRUE(windows->holdsDc());

  container.dispose();
  EXPECT_FALSE(windows->holdsDc());
  windows->dispose();  // a second time does nothing
  EXPECT_EQ(probe->colorAt(1 << 20, 1 << 20), std::nullopt) << "off the screen: CLR_INVALID";
  EXPECT_TRUE(windows->holdsDc()) << "a later read obtains a new one";
}

}  // namespace
}  // namespace dapplet
