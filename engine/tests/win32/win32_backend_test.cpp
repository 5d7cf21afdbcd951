/*
 * Checks the Win32 backend against the live system: messages are pumped or sent to real windows,
 * and pixels, console cells, clipboard data and a registry value are read back. The view tests
 * share a fixture that ties a window, an engine and a run loop to a small application, which
 * records its events and paints flat colours. Input sent to the view's window ends up in that
 * record, while frames travel the other way, from the application's paint callback to the window's
 * pixels. Queued tasks, timers and frames need the test thread to pump messages, whereas sent
 * messages take effect before the call returns.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/src/core/engine_core.h"
#include "engine/src/runtime/clock.h"
#include "engine/src/win32/win32_clipboard.h"
#include "engine/src/win32/win32_keys.h"
#include "engine/src/win32/win32_output.h"
#include "engine/src/win32/win32_run_loop.h"
#include "engine/src/win32/win32_system_settings.h"
#include "engine/src/win32/win32_view.h"

namespace engine::win32 {
namespace {

// Pumps the thread's messages until `done` holds or the time runs out.
template <typename Done>
bool PumpUntil(Done done, int timeoutMs = 3000) {
  // The tick counter wraps round to zero, but the unsigned subtraction in the loop still gives the
  // elapsed time across the wrap.
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > static_cast<DWORD>(timeoutMs)) return false;
    // Wakes for new messages but sleeps at most 10 ms, because the condition may also turn true
    // without a message, and the time limit must be looked at again.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    MSG message;
    // The queue is emptied before the next wait: MsgWaitForMultipleObjects does not wake for
    // messages that an earlier peek has already seen and left behind.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return true;
}

TEST(Win32KeysTest, VirtualKeysBecomeLogicalKeys) {
  // The character is what the layout prints for the key, or 0 if it prints none. Both inputs
  // matter: VK_NUMPAD3 gives '3' with no character, while VK_OEM_1 takes its result from the
  // character.
  struct Case {
    unsigned virtualKey;
    char32_t character;
    uint32_t key;
  } cases[] = {
      {'A', U'a', 'a'},
      {'Z', U'z', 'z'},
      {'7', U'7', '7'},
      {VK_NUMPAD3, 0, '3'},
      {VK_SPACE, U' ', ENGINE_KEY_SPACE},
      {VK_RETURN, U'\r', ENGINE_KEY_ENTER},
      {VK_ESCAPE, 0x1B, ENGINE_KEY_ESCAPE},
      {VK_BACK, 0x08, ENGINE_KEY_BACKSPACE},
      {VK_TAB, U'\t', ENGINE_KEY_TAB},
      {VK_DELETE, 0, ENGINE_KEY_DELETE},
      {VK_LEFT, 0, ENGINE_KEY_LEFT},
      {VK_NEXT, 0, ENGINE_KEY_PAGE_DOWN},
      {VK_F1, 0, ENGINE_KEY_F1},
      {VK_F12, 0, ENGINE_KEY_F1 + 11},
      {VK_LSHIFT, 0, ENGINE_KEY_SHIFT},
      {VK_CONTROL, 0, ENGINE_KEY_CONTROL},
      {VK_MENU, 0, ENGINE_KEY_ALT},
      {VK_RWIN, 0, ENGINE_KEY_META},
      {VK_APPS, 0, ENGINE_KEY_CONTEXT_MENU},
      {VK_OEM_MINUS, U'-', '-'},
      {VK_OEM_1, U'\u00d6', U'\u00d6'},  // a German layout's key beside L
      {VK_OEM_3, 0, 0},                  // nothing printed on it: no logical key
      {VK_CAPITAL, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LogicalKey(c.virtualKey, c.character), c.key) << "virtual key " << c.virtualKey;
  }
  // The arguments are shift, control, alt and meta, in that order. The two calls set complementary
  // pairs, so swapping two neighbouring arguments would show.
  EXPECT_EQ(Modifiers(true, false, true, false), uint32_t{ENGINE_MOD_SHIFT | ENGINE_MOD_ALT});
  EXPECT_EQ(Modifiers(false, true, false, true), uint32_t{ENGINE_MOD_CONTROL | ENGINE_MOD_META});
}

TEST(RunLoopTest, TasksFromOtherThreadsAndTimersRunInTheMessageLoop) {
  SystemClock clock;
  TaskQueue tasks(clock);
  RunLoop loop(tasks);
  ASSERT_TRUE(loop.valid());

  std::atomic<int> ran{0};
  std::thread poster([&] {
    for (int i = 0; i < 100; ++i) tasks.post([&] { ++ran; });
  });
  // Joining first means that all 100 tasks are posted before this thread pumps a message, so none
  // may be lost while they wait.
  poster.join();
  ASSERT_TRUE(PumpUntil([&] { return ran == 100; }));

  std::vector<int> order;
  int64_t firedAt[2] = {0, 0};
  const int64_t startedAt = clock.nowMicros();
  // Delays are in microseconds. The 60 ms timer is started before the 20 ms one, so the order {1,
  // 2} can only come from the deadlines, not from the order of starting.
  tasks.startTimer(60'000, [&] {
    order.push_back(2);
    firedAt[1] = clock.nowMicros();
  });
  tasks.startTimer(20'000, [&] {
    order.push_back(1);
    firedAt[0] = clock.nowMicros();
  });
  // Its deadline lies between the other two. If it fired, the list would reach two entries as {1,
  // 99} and the comparison below would fail.
  const auto cancelled = tasks.startTimer(30'000, [&] { order.push_back(99); });
  tasks.cancelTimer(cancelled);
  ASSERT_TRUE(PumpUntil([&] { return order.size() == 2; }));
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  // The start time was read before the timers were started, so a slow test thread can only
  // lengthen these spans. The lower bounds hold on a busy machine, and no upper bound is checked.
  EXPECT_GE(firedAt[0] - startedAt, 20'000) << "never before its time";
  EXPECT_GE(firedAt[1] - startedAt, 60'000);
  // Nothing more comes: the cancelled timer stays quiet.
  PumpUntil([] { return false; }, 100);
  EXPECT_EQ(order.size(), 2u);
}

// An application that records what reaches it and paints the frame it is told to.
struct RecordingApp {
  // The entry function receives no user data, so it finds its application here. This must be set
  // before the engine is started.
  static inline RecordingApp* current = nullptr;
  const EngineAppApi* api = nullptr;
  std::vector<EngineEvent> events;
  std::vector<std::string> texts;
  // Colours are alpha, red, green, blue from the top byte down: this is opaque green, which reads
  // back from the window as RGB(0, 255, 0).
  uint32_t fill = 0xFF00FF00;
  bool square = false;

  static int entry(const EngineAppApi* api, int, const char* const*) {
    current->api = api;
    // From here on the instance travels as the callbacks' data pointer, and the static pointer is
    // no longer needed.
    EngineAppCallbacks callbacks{current, onEvent, onFrame, nullptr};
    api->setCallbacks(api->engine, &callbacks);
    return 0;
  }
  static void onEvent(void* data, const EngineEvent* e) {
    auto* app = static_cast<RecordingApp*>(data);
    app->events.push_back(*e);
    if (e->type == ENGINE_EVENT_TEXT) app->texts.push_back(e->text);
  }
  static void onFrame(void* data, EngineCanvas* canvas, const EngineViewMetrics* m) {
    auto* app = static_cast<RecordingApp*>(data);
    // The metrics are in logical pixels, so the fill covers the view at any scale without the
    // application converting anything.
    const EngineRect all{0, 0, static_cast<float>(m->width), static_cast<float>(m->height)};
    EnginePaint paint{app->fill, 0, nullptr, 0, 0, 0, 0};
    app->api->fillRect(canvas, &all, &paint);
    if (app->square) {
      const EngineRect r{10, 10, 20, 20};
      EnginePaint red{0xFFFF0000, 0, nullptr, 0, 0, 0, 0};
      app->api->fillRect(canvas, &r, &red);
    }
  }
};

// A view adopted by a visible top-level window, with an engine and the recording application.
class ViewFixture : public ::testing::Test {
 protected:
  // The order matters: the engine is built on the view, the run loop on the engine's task queue,
  // and the application starts once all three are connected. Only then is the view's window moved
  // into the top-level window.
  void SetUp() override {
    RecordingApp::current = &_app;
    _top = CreateWindowExW(0, L"STATIC", L"view test", WS_OVERLAPPEDWINDOW, 100, 100, 300, 200,
                           nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(_top);
    // The view gets the client area, which is smaller than the 300 by 200 of the whole window with
    // its frame.
    RECT area{};
    GetClientRect(_top, &area);
    _view = std::make_unique<Win32View>(area.right, area.bottom);
    ASSERT_TRUE(_view->valid());
    _engine = std::make_unique<EngineCore>(_clock, *_view, nullptr);
    _view->setEngine(_engine.get());
    _loop = std::make_unique<RunLoop>(_engine->tasks());
    std::string error;
    ASSERT_TRUE(_engine->startWith(RecordingApp::entry, {}, &error)) << error;
    SetParent(_view->window(), _top);
    MoveWindow(_view->window(), 0, 0, area.right, area.bottom, TRUE);
    ShowWindow(_top, SW_SHOWNORMAL);
    UpdateWindow(_top);
  }
  // Takes things down in reverse: the loop uses the engine's tasks and the engine uses the view.
  // The top-level window goes last, since destroying a parent also destroys its child windows.
  // GoogleTest calls this even when SetUp failed an assertion, so the window may be null.
  void TearDown() override {
    _loop.reset();
    _engine.reset();
    _view.reset();
    if (_top) DestroyWindow(_top);
  }

  // Reads the window's own surface in client coordinates, so it sees what was presented rather
  // than what the framebuffer holds.
  COLORREF PixelAt(int x, int y) {
    HDC dc = GetDC(_view->window());
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(_view->window(), dc);
    return c;
  }
  // Waits for a frame finished after this call and does not ask for one itself. The caller must
  // have caused a redraw first, or the wait times out and returns false.
  bool DrawFrame() {
    const int before = _engine->framesDrawn();
    return PumpUntil([&] { return _engine->framesDrawn() > before; });
  }
  std::vector<uint32_t> EventTypes() const {
    std::vector<uint32_t> types;
    for (const auto& e : _app.events) types.push_back(e.type);
    return types;
  }

  SystemClock _clock;
  RecordingApp _app;
  HWND _top = nullptr;
  std::unique_ptr<Win32View> _view;
  std::unique_ptr<EngineCore> _engine;
  std::unique_ptr<RunLoop> _loop;
};

TEST_F(ViewFixture, PresentsFramesAndRepaintsOnlyWhatChanged) {
  _engine->forceRedraw();
  ASSERT_TRUE(DrawFrame());
  EXPECT_EQ(PixelAt(5, 5), RGB(0, 255, 0));
  EXPECT_EQ(PixelAt(150, 100), RGB(0, 255, 0));
  EXPECT_EQ(_engine->framebuffer().width(), _view->metrics().width);

  // The next frame changes only the square: only the square's area goes to the screen.
  _app.square = true;
  _app.api->requestFrame(_app.api->engine);
  ASSERT_TRUE(DrawFrame());
  EXPECT_EQ(PixelAt(15, 15), RGB(255, 0, 0)) << "the square";
  EXPECT_EQ(PixelAt(150, 100), RGB(0, 255, 0));

  // Presenting puts exactly the damaged rectangles on the screen, each from its own place in the
  // frame: blue at the top, yellow below, so that rows taken from elsewhere show.
  Framebuffer frame(_engine->framebuffer().width(), _engine->framebuffer().height());
  // The upper damage ends at row 60, so the blue half must reach further down for the expected
  // colours to hold.
  const int half = frame.height() / 2;
  ASSERT_GT(half, 60);
  frame.fill({0, 0, frame.width(), half}, 0xFF0000FF);
  frame.fill({0, half, frame.width(), frame.height()}, 0xFFFFFF00);
  (void)frame.takeDamage();
  // The damage left by the two fills has just been taken away, so only these rectangles are
  // presented. They are left, top, right, bottom, with the last two exclusive: columns 100 to 109
  // and rows 50 to 59, which is why (99, 55) and (105, 60) stay green.
  frame.addDamage({100, 50, 110, 60});
  frame.addDamage({20, half + 10, 30, half + 20});
  _view->present(frame);
  EXPECT_EQ(PixelAt(105, 55), RGB(0, 0, 255)) << "inside the damage";
  EXPECT_EQ(PixelAt(25, half + 15), RGB(255, 255, 0)) << "inside the lower damage";
  EXPECT_EQ(PixelAt(99, 55), RGB(0, 255, 0)) << "left of it, untouched";
  EXPECT_EQ(PixelAt(105, 60), RGB(0, 255, 0)) << "below it, untouched";
  EXPECT_TRUE(frame.damage().empty()) << "presented damage is used up";

  // WM_PAINT puts the engine's last frame back: a part of it from the same place,
  frame.addDamage({10, 10, 20, 20});
  // Covers the red square with blue first, so that red can return only through the repaint from
  // the engine's frame.
  _view->present(frame);
  ASSERT_EQ(PixelAt(15, 15), RGB(0, 0, 255));
  const RECT square{10, 10, 20, 20};
  InvalidateRect(_view->window(), &square, FALSE);
  // UpdateWindow sends WM_PAINT straight to the window procedure, so the pixels can be read at
  // once without pumping.
  UpdateWindow(_view->window());
  EXPECT_EQ(PixelAt(15, 15), RGB(255, 0, 0)) << "the square again";
  EXPECT_EQ(PixelAt(105, 55), RGB(0, 0, 255)) << "outside the invalid area, as it was";
  // and the whole of it.
  InvalidateRect(_view->window(), nullptr, FALSE);
  UpdateWindow(_view->window());
  EXPECT_EQ(PixelAt(105, 55), RGB(0, 255, 0));
  EXPECT_EQ(PixelAt(15, 15), RGB(255, 0, 0));
}

TEST_F(ViewFixture, ResizingAndDpiChangesReachTheApplicationAsMetrics) {
  // The size change is delivered during this call, so the event is already recorded on the next
  // line.
  MoveWindow(_view->window(), 0, 0, 240, 120, TRUE);
  ASSERT_FALSE(_app.events.empty());
  EXPECT_EQ(_app.events.back().type, uint32_t{ENGINE_EVENT_METRICS});
  EngineViewMetrics m = _view->metrics();
  EXPECT_EQ(m.width, 240);
  EXPECT_EQ(m.height, 120);
  EXPECT_EQ(m.scale, 1.0);
  ASSERT_TRUE(DrawFrame());
  EXPECT_EQ(_engine->framebuffer().width(), 240);

  _app.events.clear();
  // 144 DPI against the standard 96 is a scale of 1.5. The window keeps its 240 physical pixels,
  // which makes 240 / 1.5 = 160 logical ones.
  _view->setDpi(144);
  ASSERT_EQ(EventTypes(), std::vector<uint32_t>{ENGINE_EVENT_METRICS});
  m = _view->metrics();
  EXPECT_EQ(m.scale, 1.5);
  EXPECT_EQ(m.width, 160) << "logical pixels";
  ASSERT_TRUE(DrawFrame());
  EXPECT_EQ(_engine->framebuffer().width(), 240) << "physical pixels stay";
}

TEST_F(ViewFixture, KeysRepeatsAndTextReachTheApplication) {
  const HWND v = _view->window();
  // The low word is the repeat count, 1, and the next byte the scan code. A release sets bits 30
  // and 31, hence the leading C in the key-up message.
  SendMessageW(v, WM_KEYDOWN, VK_SPACE, 0x00390001);
  SendMessageW(v, WM_KEYDOWN, VK_SPACE, 0x40390001);  // bit 30: already down
  SendMessageW(v, WM_KEYUP, VK_SPACE, static_cast<LPARAM>(0xC0390001));
  // Sent messages bypass TranslateMessage, so a key press brings no WM_CHAR of its own and the
  // characters are sent by hand. The virtual key is the capital letter, while the logical key is
  // 'k'.
  SendMessageW(v, WM_KEYDOWN, 'K', 0x00250001);
  SendMessageW(v, WM_CHAR, L'k', 0);
  // The halves join as 0x10000 + (0x3C << 10) + 0x3A8 = 0x1F3A8. The first unit alone must give no
  // text event.
  SendMessageW(v, WM_CHAR, 0xD83C, 0);  // U+1F3A8 as a surrogate pair, one unit at a time
  SendMessageW(v, WM_CHAR, 0xDFA8, 0);
  SendMessageW(v, WM_CHAR, 0x08, 0);    // backspace: a key, not text
  SendMessageW(v, WM_CHAR, 0xDC00, 0);  // a lone low surrogate is dropped
  std::vector<std::pair<uint32_t, uint32_t>> keys;
  for (const auto& e : _app.events) {
    // The repeat event's value lies between down and up, so this range takes in all three kinds.
    if (e.type >= ENGINE_EVENT_KEY_DOWN && e.type <= ENGINE_EVENT_KEY_UP)
      keys.emplace_back(e.type, e.key);
  }
  EXPECT_EQ(keys,
            (std::vector<std::pair<uint32_t, uint32_t>>{{ENGINE_EVENT_KEY_DOWN, ENGINE_KEY_SPACE},
                                                        {ENGINE_EVENT_KEY_REPEAT, ENGINE_KEY_SPACE},
                                                        {ENGINE_EVENT_KEY_UP, ENGINE_KEY_SPACE},
                                                        {ENGINE_EVENT_KEY_DOWN, 'k'}}));
  EXPECT_EQ(_app.texts, (std::vector<std::string>{"k", "\xf0\x9f\x8e\xa8"}));
}

TEST_F(ViewFixture, PointerWheelAndFocusReachTheApplication) {
  const HWND v = _view->window();
  SendMessageW(v, WM_MOUSEMOVE, 0, MAKELPARAM(30, 40));
  SendMessageW(v, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 40));
  EXPECT_EQ(GetCapture(), v) << "the pointer stays the view's while the button is held";
  EXPECT_EQ(GetFocus(), v) << "a click gives the view the keys";
  SendMessageW(v, WM_LBUTTONUP, 0, MAKELPARAM(31, 41));
  EXPECT_NE(GetCapture(), v);
  SendMessageW(v, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 6));
  // The wheel distance is the signed high word. The cast keeps the bits of -120, and the
  // application sees the opposite sign, +48.
  SendMessageW(v, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
  SendMessageW(v, WM_MOUSELEAVE, 0, 0);

  // Focus events are left out because their place among the others is not what is checked here.
  // The record still holds what arrived during SetUp, so the exact list below also requires that
  // setup delivered no other kind.
  std::vector<uint32_t> pointer;
  for (const auto& e : _app.events) {
    if (e.type != ENGINE_EVENT_FOCUS_IN && e.type != ENGINE_EVENT_FOCUS_OUT)
      pointer.push_back(e.type);
  }
  EXPECT_EQ(pointer, (std::vector<uint32_t>{ENGINE_EVENT_POINTER_ENTER, ENGINE_EVENT_POINTER_MOVE,
                                            ENGINE_EVENT_POINTER_DOWN, ENGINE_EVENT_POINTER_UP,
                                            ENGINE_EVENT_POINTER_DOWN, ENGINE_EVENT_WHEEL,
                                            ENGINE_EVENT_POINTER_LEAVE}));
  const EngineEvent* down = nullptr;
  const EngineEvent* right = nullptr;
  const EngineEvent* wheel = nullptr;
  for (const auto& e : _app.events) {
    // The first press found is the left button's and the next one the right's. The pointers stay
    // valid because nothing is added to the events while they are in use.
    if (e.type == ENGINE_EVENT_POINTER_DOWN) (down ? right : down) = &e;
    if (e.type == ENGINE_EVENT_WHEEL) wheel = &e;
  }
  ASSERT_TRUE(down && right && wheel);
  EXPECT_EQ(down->x, 30);
  EXPECT_EQ(down->y, 40);
  EXPECT_EQ(down->button, 1u);
  EXPECT_EQ(right->button, 3u);
  EXPECT_EQ(wheel->scrollY, 48) << "one notch towards the user scrolls the content up";
  bool focused = false;
  for (const auto& e : _app.events) focused = focused || e.type == ENGINE_EVENT_FOCUS_IN;
  EXPECT_TRUE(focused);
}

// A console shows bytes in its own code page; a diagnostic line with accents or symbols must reach
// it as the characters it holds.
TEST(OutputStreamsTest, AConsoleGetsTheTextAsItsCharacters) {
  // A process can be attached to only one console, so AllocConsole would fail while an inherited
  // one is still there.
  FreeConsole();
  if (!AllocConsole()) GTEST_SKIP() << "no console can be made here";
  const HANDLE console =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(console, INVALID_HANDLE_VALUE);
  const HANDLE before = GetStdHandle(STD_ERROR_HANDLE);
  SetStdHandle(STD_ERROR_HANDLE, console);
  win32::OutputStreams::resync();
  CONSOLE_SCREEN_BUFFER_INFO info{};
  // The cursor position is taken before writing, because that is where the text will begin.
  ASSERT_TRUE(GetConsoleScreenBufferInfo(console, &info));

  win32::OutputStreams::write(2, "Grüße — Привет ✓");
  const std::wstring expected = L"Grüße — Привет ✓";
  // Each of the 16 characters is a single UTF-16 unit in a single cell, so the string's length is
  // also the number of cells to read.
  std::wstring shown(expected.size(), L'\0');
  DWORD read = 0;
  ASSERT_TRUE(ReadConsoleOutputCharacterW(console, shown.data(), static_cast<DWORD>(shown.size()),
                                          info.dwCursorPosition, &read));
  EXPECT_TRUE(shown == expected) << "the console shows other characters";

  // The old handle goes back before the console's is closed, so standard error never names a
  // closed handle.
  SetStdHandle(STD_ERROR_HANDLE, before);
  win32::OutputStreams::resync();
  CloseHandle(console);
  FreeConsole();
}

TEST(Win32ClipboardTest, UnicodeTextGoesOnTheClipboardAndComesBack) {
  const HWND owner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
  // The literal is split after \x9f because a hex escape takes in every hex digit that follows,
  // and the "e" would become part of it.
  const std::string text =
      "#3A7BD5 Gr\xc3\xbc\xc3\x9f"
      "e \xf0\x9f\x8e\xa8";
  ASSERT_TRUE(SetClipboardText(owner, text));
  EXPECT_EQ(ClipboardText(owner), text);
  // A round trip alone could hide a matching mistake in both directions, so the raw UTF-16 data
  // that other programs would read is checked too.
  ASSERT_TRUE(OpenClipboard(owner));
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  ASSERT_TRUE(data);
  EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(GlobalLock(data))),
            L"#3A7BD5 Gr\u00fc\u00dfe \U0001F3A8");
  GlobalUnlock(data);
  CloseClipboard();
  DestroyWindow(owner);
}

TEST(Win32SystemSettingsTest, AppThemeFromTheRegistryAndItsChangeMessage) {
  const wchar_t* key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
  DWORD saved = 0;
  DWORD size = sizeof saved;
  // The user's real setting is changed here. Whether it existed is remembered as well as its
  // value, so a setting that was absent is left absent at the end.
  const bool hadValue = RegGetValueW(HKEY_CURRENT_USER, key, L"AppsUseLightTheme", RRF_RT_REG_DWORD,
                                     nullptr, &saved, &size) == ERROR_SUCCESS;
  auto write = [&](DWORD value) {
    return RegSetKeyValueW(HKEY_CURRENT_USER, key, L"AppsUseLightTheme", REG_DWORD, &value,
                           sizeof value) == ERROR_SUCCESS;
  };
  ASSERT_TRUE(write(0));
  // The stored value means light, so the answer is inverted: 0 gives true and 1 gives false.
  EXPECT_EQ(AppsPreferDark(), std::optional<bool>(true));
  ASSERT_TRUE(write(1));
  EXPECT_EQ(AppsPreferDark(), std::optional<bool>(false));
  RegDeleteKeyValueW(HKEY_CURRENT_USER, key, L"AppsUseLightTheme");
  EXPECT_EQ(AppsPreferDark(), std::nullopt) << "absent: the light default applies";
  if (hadValue) write(saved);

  // Both the message and the name it carries must match. A settings change may carry no name at
  // all, so a zero parameter has to give false without being read as a string.
  EXPECT_TRUE(IsAppThemeChange(WM_SETTINGCHANGE, reinterpret_cast<LPARAM>(L"ImmersiveColorSet")));
  EXPECT_FALSE(IsAppThemeChange(WM_SETTINGCHANGE, reinterpret_cast<LPARAM>(L"intl")));
  EXPECT_FALSE(IsAppThemeChange(WM_SETTINGCHANGE, 0));
  EXPECT_FALSE(IsAppThemeChange(WM_FONTCHANGE, reinterpret_cast<LPARAM>(L"ImmersiveColorSet")));
}

}  // namespace
}  // namespace engine::win32
