/*
 * Checks the host's Windows helpers and window classes against real native windows in the test
 * process. Conversion and scaling are compared with fixed values, while the window tests open,
 * resize, close and destroy windows through Win32 calls and then read back handles, sizes and the
 * class registration. The live count and the registered class belong to the whole process, so a
 * window object must leave its scope before another test counts from zero.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "host/dpi.h"
#include "host/win32/engine_host_window.h"
#include "host/win32/utf8.h"
#include "host/win32/win32_window.h"

namespace {

TEST(ToUtf8Test, ConvertsOrGivesNothing) {
  EXPECT_EQ(ToUtf8(nullptr), "");
  EXPECT_EQ(ToUtf8(L""), "");
  EXPECT_EQ(ToUtf8(L"plain"), "plain");
  EXPECT_EQ(ToUtf8(L"Gr\u00fc\u00dfe \u65e5\u672c"),
            "Gr\xc3\xbc\xc3\x9f"
            "e \xe6\x97\xa5\xe6\x9c\xac");
  const wchar_t astral[] = {0xD83C, 0xDFA8, 0};  // U+1F3A8, a surrogate pair
  EXPECT_EQ(ToUtf8(astral), "\xf0\x9f\x8e\xa8");
  // A high surrogate with no low one after it empties the whole result; the valid letters around
  // it are not kept.
  const wchar_t unpaired[] = {L'a', 0xD800, L'b', 0};
  EXPECT_EQ(ToUtf8(unpaired), "");
}

TEST(CommandLineTest, SkipsTheProgramAndKeepsEachArgumentAsGiven) {
  EXPECT_EQ(SplitCommandLineUtf8(L"ostrel.exe"), std::vector<std::string>{});
  EXPECT_EQ(SplitCommandLineUtf8(L"\"C:\\Program Files\\ostrel.exe\" a \"b c\""),
            (std::vector<std::string>{"a", "b c"}));
  EXPECT_EQ(SplitCommandLineUtf8(L"ostrel.exe \u0416\u00e9"),
            (std::vector<std::string>{"\xd0\x96\xc3\xa9"}));
  // The argument that cannot be converted stays in the list as an empty string, so y keeps its
  // position.
  const std::wstring withSurrogate = std::wstring(L"ostrel.exe x ") + wchar_t(0xDC00) + L" y";
  EXPECT_EQ(SplitCommandLineUtf8(withSurrogate.c_str()), (std::vector<std::string>{"x", "", "y"}));
}

TEST(DpiTest, ScalesLogicalPlacementAndTruncates) {
  struct Case {
    unsigned dpi;
    int x, width, height;
  } cases[] = {
      {96, 10, 1280, 720}, {120, 12, 1600, 900}, {144, 15, 1920, 1080}, {168, 17, 2240, 1260}};
  // 96 dpi is the unscaled base, so 120 dpi means a factor of 1.25: 10 becomes 12.5 and is cut to
  // 12, while 1280 becomes exactly 1600.
  for (const auto& c : cases) {
    EXPECT_EQ(ScaleForDpi(10, c.dpi), c.x);
    EXPECT_EQ(ScaleForDpi(1280, c.dpi), c.width);
    EXPECT_EQ(ScaleForDpi(720, c.dpi), c.height);
  }
  EXPECT_EQ(ScaleForDpi(11, 120), 13);  // 13.75 truncated
}

// Asks the system itself, so that the class's own flag is not the only witness. GetClassInfoExW
// needs cbSize filled in first.
bool ClassIsRegistered() {
  WNDCLASSEXW info{};
  info.cbSize = sizeof info;
  return GetClassInfoExW(GetModuleHandleW(nullptr), Win32Window::className(), &info) != 0;
}

TEST(Win32WindowTest, TheClassLivesAsLongAsAnyWindowObject) {
  ASSERT_EQ(Win32Window::liveWindowCount(), 0);
  {
    Win32Window first;
    {
      Win32Window second;
      ASSERT_TRUE(first.Open(L"first", {10, 10}, {300, 200}));
      ASSERT_TRUE(second.Open(L"second", {20, 20}, {300, 200}));
      EXPECT_EQ(Win32Window::liveWindowCount(), 2);
      EXPECT_FALSE(IsWindowVisible(first.windowHandle())) << "created hidden";
      // Destroying a native window while its object lives keeps the class.
      DestroyWindow(second.windowHandle());
      // DestroyWindow sends its messages before it returns, so the object has already dropped the
      // handle here.
      EXPECT_EQ(second.windowHandle(), nullptr);
      EXPECT_TRUE(ClassIsRegistered());
    }
    EXPECT_EQ(Win32Window::liveWindowCount(), 1);
    EXPECT_TRUE(Win32Window::windowClassRegistered());
    EXPECT_TRUE(ClassIsRegistered());
  }
  EXPECT_EQ(Win32Window::liveWindowCount(), 0);
  EXPECT_FALSE(Win32Window::windowClassRegistered());
  EXPECT_FALSE(ClassIsRegistered());
}

TEST(Win32WindowTest, ContentFillsTheClientAreaAndFollowsResizes) {
  Win32Window window;
  ASSERT_TRUE(window.Open(L"content", {10, 10}, {400, 300}));
  HWND content =
      CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, window.windowHandle(),
                      nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(content, nullptr);
  // The child starts at 10 by 10, so it can match the client area only if attaching it resizes it.
  window.AttachContent(content);
  auto contentSize = [&] {
    RECT r{};
    GetClientRect(content, &r);
    return std::pair(r.right - r.left, r.bottom - r.top);
  };
  RECT area = window.ClientArea();
  EXPECT_EQ(contentSize(), std::pair(area.right - area.left, area.bottom - area.top));
  SetWindowPos(window.windowHandle(), nullptr, 0, 0, 640, 480, SWP_NOZORDER | SWP_NOMOVE);
  area = window.ClientArea();
  EXPECT_EQ(contentSize(), std::pair(area.right - area.left, area.bottom - area.top));
  // Without this, the comparison above would also hold if the resize had been ignored and both
  // sizes had stayed the same.
  EXPECT_GT(area.right, 400);
}

TEST(Win32WindowTest, ClosingEndsTheMessageLoopWhenAsked) {
  Win32Window window;
  ASSERT_TRUE(window.Open(L"closing", {10, 10}, {300, 200}));
  window.SetExitOnClose(true);
  // Posted rather than sent, so the loop below handles it. GetMessageW returns 0 for WM_QUIT,
  // which ends the loop and leaves the exit code in wParam.
  PostMessageW(window.windowHandle(), WM_CLOSE, 0, 0);
  MSG message;
  int quit = -1;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  quit = static_cast<int>(message.wParam);
  EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(quit, 0);
  EXPECT_EQ(window.windowHandle(), nullptr);
}

TEST(EngineHostWindowTest, OpenFailsWhenTheEngineCannotStart) {
  // Beside this test there is data\engine.dat and data\assets, but no application library.
  {
    EngineHostWindow window(engine::EngineProject::fromFolder(L"data"));
    EXPECT_FALSE(window.Open(L"no application", {10, 10}, {300, 200}));
    // The count follows the object, not the success of Open: a window that failed to open counts
    // until its scope ends.
    EXPECT_EQ(Win32Window::liveWindowCount(), 1);
  }
  {
    EngineHostWindow window(engine::EngineProject::fromFolder(L"no such folder"));
    EXPECT_FALSE(window.Open(L"no data", {10, 10}, {300, 200}));
  }
  EXPECT_EQ(Win32Window::liveWindowCount(), 0);
  EXPECT_FALSE(Win32Window::windowClassRegistered());
}

}  // namespace
