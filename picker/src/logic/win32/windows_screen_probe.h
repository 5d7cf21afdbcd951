#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

#include "core/src/platform/native_library.h"
#include "picker/src/logic/screen_probe.h"

namespace dapplet {

// The probe on Windows: user32 and gdi32 opened by name, their functions bound by name. The
// process is per-monitor DPI aware, so positions and pixels are both physical pixels.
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
  // Releases the screen device context, if one is held.
  void dispose() override;

  bool holdsDc() const { return _dc != nullptr; }

  // A COLORREF is 0x00BBGGRR; the top byte is ignored.
  static PickedColor decodeColorRef(std::uint32_t colorRef);

 private:
  using GetCursorPosFn = std::int32_t(WINAPI*)(POINT* point);
  using GetAsyncKeyStateFn = std::int16_t(WINAPI*)(std::int32_t virtualKey);
  using GetDcFn = HDC(WINAPI*)(HWND window);
  using ReleaseDcFn = std::int32_t(WINAPI*)(HWND window, HDC dc);
  using GetPixelFn = std::uint32_t(WINAPI*)(HDC dc, std::int32_t x, std::int32_t y);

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
  HDC _dc = nullptr;
};

}  // namespace dapplet
