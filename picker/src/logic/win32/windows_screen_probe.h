#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/src/platform/native_library.h"
#include "picker/src/logic/screen_probe.h"

namespace dapplet {

// The probe on Windows: user32 and gdi32 opened by name, their functions bound by name. The
// process is per-monitor DPI aware, so positions and pixels are both physical pixels. Presses
// are seen by a low-level mouse hook on the UI thread, which the UI thread's message loop runs.
class WindowsScreenProbe final : public SystemScreenProbe {
 public:
  // Raises when a library or a function is missing.
  WindowsScreenProbe();
  ~WindowsScreenProbe() override;
  WindowsScreenProbe(const WindowsScreenProbe&) = delete;
  WindowsScreenProbe& operator=(const WindowsScreenProbe&) = delete;

  std::optional<ScreenPoint> cursorPos() override;
  std::optional<PickedColor> colorAt(int x, int y) override;
  bool leftButtonDown() override;
  bool watchPresses(const ProbeLoop& loop, std::function<void()> onPress) override;
  std::vector<ScreenPress> takePresses() override;
  // Removes the mouse hook and releases the screen device context, if held.
  void dispose() override;

  bool holdsDc() const { return _dc != nullptr; }
  bool hooked() const { return _hook != nullptr; }

  // The buttons that are the person's primary one: the physical state and the hook both speak of
  // physical buttons, and a left-handed person has swapped them.
  static std::int32_t primaryButtonKey(bool swapped);
  static std::uint32_t primaryButtonDownMessage(bool swapped);

  // A COLORREF is 0x00BBGGRR; the top byte is ignored.
  static PickedColor decodeColorRef(std::uint32_t colorRef);

 private:
  using GetCursorPosFn = std::int32_t(WINAPI*)(POINT* point);
  using GetAsyncKeyStateFn = std::int16_t(WINAPI*)(std::int32_t virtualKey);
  using GetDcFn = HDC(WINAPI*)(HWND window);
  using ReleaseDcFn = std::int32_t(WINAPI*)(HWND window, HDC dc);
  using GetPixelFn = std::uint32_t(WINAPI*)(HDC dc, std::int32_t x, std::int32_t y);
  using GetSystemMetricsFn = std::int32_t(WINAPI*)(std::int32_t index);
  using SetWindowsHookExFn = HHOOK(WINAPI*)(std::int32_t kind, HOOKPROC proc, HINSTANCE module,
                                            DWORD thread);
  using UnhookWindowsHookExFn = BOOL(WINAPI*)(HHOOK hook);
  using CallNextHookExFn = LRESULT(WINAPI*)(HHOOK hook, std::int32_t code, WPARAM w, LPARAM l);

  static LRESULT CALLBACK _onLowLevelMouse(int code, WPARAM message, LPARAM data);
  bool _buttonsSwapped() const;

  // The screen's device context, obtained on first need. A failure to get one is not kept, so
  // that one passing failure does not blind the probe for the rest of the session.
  HDC _screenDc();

  korvel::platform::NativeLibrary _user32;
  korvel::platform::NativeLibrary _gdi32;
  GetCursorPosFn _getCursorPos;
  GetAsyncKeyStateFn _getAsyncKeyState;
  GetDcFn _getDc;
  ReleaseDcFn _releaseDc;
  GetPixelFn _getPixel;
  GetSystemMetricsFn _getSystemMetrics;
  SetWindowsHookExFn _setWindowsHookEx;
  UnhookWindowsHookExFn _unhookWindowsHookEx;
  CallNextHookExFn _callNextHookEx;
  HDC _dc = nullptr;

  HHOOK _hook = nullptr;
  ProbeLoop _loop;
  std::function<void()> _onPress;
  std::vector<ScreenPress> _presses;
  // Whether a call to tell of presses is already posted and not yet run.
  bool _notifying = false;
};

}  // namespace dapplet
