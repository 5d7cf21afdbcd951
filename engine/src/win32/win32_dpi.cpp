/*
 * Finds the DPI of a window or monitor through the most specific source the system offers.
 * WindowDpi asks about the window itself, then falls back to MonitorDpi, which falls back to the
 * screen's device context and finally to 96.
 */
#include "engine/src/win32/win32_dpi.h"

namespace engine::win32 {

namespace {

// Both functions are missing from older systems, so they are looked up by name once.
template <typename Function>
Function LookUp(const wchar_t* library, const char* name) {
  // The module is never released, so the looked-up pointer stays usable. A missing library or
  // function gives null, which sends the callers to their fallback.
  HMODULE module = GetModuleHandleW(library);
  if (!module) module = LoadLibraryW(library);
  if (!module) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

unsigned SystemDpi() {
  const HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<unsigned>(dpi) : 96;
}

}  // namespace

unsigned MonitorDpi(HMONITOR monitor) {
  using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  // A static local, so the lookup runs on the first call only, and a null result is remembered
  // too.
  static const auto getDpiForMonitor =
      LookUp<GetDpiForMonitorFn>(L"shcore.dll", "GetDpiForMonitor");
  UINT x = 0;
  UINT y = 0;
  if (monitor && getDpiForMonitor &&
      getDpiForMonitor(monitor, 0 /* MDT_EFFECTIVE_DPI */, &x, &y) == S_OK && x > 0) {
    return x;
  }
  return SystemDpi();
}

unsigned WindowDpi(HWND window) {
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  static const auto getDpiForWindow = LookUp<GetDpiForWindowFn>(L"user32.dll", "GetDpiForWindow");
  if (getDpiForWindow && window) {
    if (const UINT dpi = getDpiForWindow(window); dpi > 0) return dpi;
  }
  return MonitorDpi(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST));
}

}  // namespace engine::win32
