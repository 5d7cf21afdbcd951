/*
 * Runs the window plugin against real Win32 windows and checks the outcome by asking the system
 * for styles, bounds, title and visibility. Requests enter through the plugin's handle method,
 * while window messages are passed straight to handleTopLevelMessage, because these STATIC windows
 * do not route theirs to the plugin. The remaining tests cover the monitor list and the claim that
 * lets one copy run per session. The fixture needs a desktop at 96 DPI.
 */
#include "plugins/window/win32/window_plugin.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "engine/src/win32/win32_dpi.h"
#include "plugins/screen_info/win32/screen_info_plugin.h"

namespace plugins::win32 {
namespace {

using Result = engine::ChannelRegistry::Result;

// Gives each test a fresh hidden window and a fresh plugin, so limits, background and styles set
// by one test do not reach the next.
class WindowPluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // WS_VISIBLE is left out: the tests check that applying options keeps the window hidden and
    // that show reveals it.
    _window = CreateWindowExW(0, L"STATIC", L"before", WS_OVERLAPPEDWINDOW, 30, 30, 400, 300,
                              nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(_window);
    // At 96 DPI logical and physical pixels agree, which the expectations below rely on.
    ASSERT_EQ(engine::win32::WindowDpi(_window), 96u);
  }
  void TearDown() override { DestroyWindow(_window); }

  // Sends one request and returns its answer. The reply writes to locals by reference, so it must
  // come before handle returns; that holds here because no first-frame hook is set and show acts
  // at once. The initial error makes a missing answer visible.
  Result Call(const std::string& method, const std::string& arguments) {
    Result result = Result::error("no answer");
    int answers = 0;
    _plugin.handle(method, arguments, [&](const Result& r) {
      result = r;
      ++answers;
    });
    EXPECT_EQ(answers, 1) << "exactly one answer";
    return result;
  }
  RECT Outer() const {
    RECT r{};
    GetWindowRect(_window, &r);
    return r;
  }

  HWND _window = nullptr;
  // The plugin is built before SetUp creates the window. That works because the lambda reads
  // _window at the time of a request.
  WindowPlugin _plugin{[this] { return _window; }};
};

TEST_F(WindowPluginTest, AppliesTheOptionsBeforeAnswering) {
  const Result ready =
      Call("applyOptions", R"({"size":{"width":1100,"height":760},"center":true,)"
                           R"("minimumSize":{"width":680,"height":480},"backgroundArgb":0,)"
                           R"("skipTaskbar":false,"title":"Dapplet \u2014 \u00e9",)"
                           R"("titleBarStyle":"normal"})");
  ASSERT_TRUE(ready.ok) << ready.value;
  EXPECT_EQ(ready.value, "null");

  const RECT outer = Outer();
  EXPECT_EQ(outer.right - outer.left, 1100);
  EXPECT_EQ(outer.bottom - outer.top, 760);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(_window, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& work = monitor.rcWork;
  // On a work area of 1920 by 1040 at the origin this expects left (1920 - 1100) / 2 = 410 and top
  // (1040 - 760) / 2 = 140. The work area must be at least as large as the window, since
  // CenteredIn otherwise keeps the top-left corner on it.
  EXPECT_EQ(outer.left, work.left + (work.right - work.left - 1100) / 2);
  EXPECT_EQ(outer.top, work.top + (work.bottom - work.top - 760) / 2);

  wchar_t title[64] = {};
  GetWindowTextW(_window, title, 64);
  EXPECT_EQ(std::wstring(title), L"Dapplet \u2014 \u00e9");
  EXPECT_TRUE(GetWindowLongPtrW(_window, GWL_STYLE) & WS_CAPTION) << "normal title bar";
  const LONG_PTR ex = GetWindowLongPtrW(_window, GWL_EXSTYLE);
  EXPECT_TRUE(ex & WS_EX_APPWINDOW) << "a taskbar button";
  EXPECT_FALSE(ex & WS_EX_TOOLWINDOW);
  EXPECT_FALSE(IsWindowVisible(_window)) << "showing is the application's next request";

  // The minimum size answers WM_GETMINMAXINFO from now on; other limits stay the system's.
  MINMAXINFO info{};
  // A recognizable preset: no maximum was requested, so the plugin has to leave it untouched.
  info.ptMaxTrackSize = {5000, 4000};
  const auto answer =
      _plugin.handleTopLevelMessage(_window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  ASSERT_TRUE(answer);
  EXPECT_EQ(*answer, 0);
  EXPECT_EQ(info.ptMinTrackSize.x, 680);
  EXPECT_EQ(info.ptMinTrackSize.y, 480);
  EXPECT_EQ(info.ptMaxTrackSize.x, 5000);
  // A transparent background paints nothing: erasing is answered as done.
  EXPECT_EQ(_plugin.handleTopLevelMessage(_window, WM_ERASEBKGND, 0, 0), std::optional<LRESULT>(1));
  // A message the plugin has no interest in gives no value, which leaves it to the host.
  EXPECT_FALSE(_plugin.handleTopLevelMessage(_window, WM_SIZE, 0, 0));
}

TEST_F(WindowPluginTest, ShowFocusAndKeepAbove) {
  // The null lparam is never read, because without a stored limit the plugin passes the message
  // on.
  EXPECT_FALSE(_plugin.handleTopLevelMessage(_window, WM_GETMINMAXINFO, 0, 0))
      << "no limits asked for, none imposed";
  EXPECT_TRUE(Call("prepare", "{}").ok);
  EXPECT_TRUE(Call("show", "{}").ok);
  EXPECT_TRUE(IsWindowVisible(_window));
  EXPECT_TRUE(Call("focus", "{}").ok);
  // Windows decides which process may take the foreground, so this needs an interactive desktop.
  EXPECT_EQ(GetForegroundWindow(), _window);
  EXPECT_TRUE(Call("setKeepAbove", R"({"value":true})").ok);
  EXPECT_TRUE(GetWindowLongPtrW(_window, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_TRUE(Call("setKeepAbove", R"({"value":false})").ok);
  EXPECT_FALSE(GetWindowLongPtrW(_window, GWL_EXSTYLE) & WS_EX_TOPMOST);
}

TEST_F(WindowPluginTest, BadRequestsAreAnsweredWithErrors) {
  struct Case {
    const char* method;
    const char* arguments;
  } cases[] = {
      {"setKeepAbove", "{}"},  {"setKeepAbove", R"({"value":"yes"})"},
      {"applyOptions", "[1]"}, {"applyOptions", R"({"size":{"width":"wide"}})"},
      {"maximize", "{}"},
  };
  for (const auto& c : cases) {
    const Result r = Call(c.method, c.arguments);
    EXPECT_FALSE(r.ok) << c.method << " " << c.arguments;
    EXPECT_FALSE(r.value.empty());
  }
  // Before the host has adopted the view there is no window to manage.
  WindowPlugin early([] { return static_cast<HWND>(nullptr); });
  // Starts as true so that a missing reply fails the test as well.
  bool ok = true;
  early.handle("show", "{}", [&](const Result& r) { ok = r.ok; });
  EXPECT_FALSE(ok);
}

TEST(ScreenInfoPluginTest, ListsTheMonitorsWithTheirWorkAreas) {
  const auto displays = CurrentDisplays();
  ASSERT_FALSE(displays.empty());
  int primaries = 0;
  for (const auto& d : displays) {
    primaries += d.primary ? 1 : 0;
    EXPECT_FALSE(d.id.empty());
    EXPECT_GT(d.bounds.width, 0);
    EXPECT_GE(d.workArea.x, d.bounds.x);
    EXPECT_LE(d.workArea.width, d.bounds.width);
    EXPECT_GT(d.scale, 0);
  }
  EXPECT_EQ(primaries, 1);
  const Display& primary =
      *std::find_if(displays.begin(), displays.end(), [](const Display& d) { return d.primary; });
  // Windows places the primary monitor's corner at the origin, and the two metrics below give that
  // monitor's size.
  EXPECT_EQ(primary.bounds.x, 0);
  EXPECT_EQ(primary.bounds.width, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(primary.bounds.height, GetSystemMetrics(SM_CYSCREEN));
}

// One copy per session: a second claim of the same id loses and closes its own window, and a
// copy that is gone leaves no claim behind.
TEST(SingleInstanceTest, TheSecondClaimLosesAndAGoneCopyBlocksNothing) {
  auto makeWindow = [] {
    return CreateWindowExW(0, L"STATIC", L"copy", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                           nullptr, GetModuleHandleW(nullptr), nullptr);
  };
  // The process id keeps test runs side by side from claiming the same name. The answer is the
  // JSON text true or false, or the message after "error ".
  auto claim = [](WindowPlugin& plugin) {
    std::string answer;
    plugin.handle("claimSingleInstance",
                  R"({"id":"claim-test-)" + std::to_string(GetCurrentProcessId()) + R"("})",
                  [&](const Result& r) { answer = r.ok ? r.value : "error " + r.value; });
    return answer;
  };
  // Takes a posted WM_CLOSE off the queue without dispatching it, so the window survives until the
  // test destroys it.
  auto closeAsked = [](HWND window) {
    MSG message{};
    return PeekMessageW(&message, window, WM_CLOSE, WM_CLOSE, PM_REMOVE) != 0;
  };
  const HWND first = makeWindow(), second = makeWindow(), third = makeWindow();
  {
    // Leaving this scope destroys both plugins. The loser has already closed its mutex handle, so
    // the winner's destructor closes the last one and the name becomes free.
    WindowPlugin running([first] { return first; });
    EXPECT_EQ(claim(running), "true");
    EXPECT_FALSE(closeAsked(first));
    WindowPlugin again([second] { return second; });
    EXPECT_EQ(claim(again), "false");
    EXPECT_TRUE(closeAsked(second)) << "the second copy's window is to close";
  }
  // The first window still exists at this point; the mutex decides the claim, not the window.
  WindowPlugin later([third] { return third; });
  EXPECT_EQ(claim(later), "true") << "the first copy is gone: its claim went with it";
  for (HWND w : {first, second, third}) DestroyWindow(w);
}

}  // namespace
}  // namespace plugins::win32
