/*
 * Runs a native window on behalf of a C++ object. Open registers the shared class if needed and
 * creates the window with the object's pointer as creation data; StaticWindowProc stores that
 * pointer on the window and passes later messages to the virtual HandleMessage, which derived
 * classes can extend. Closing can begin with Teardown or with WM_DESTROY, and each leads into the
 * other, so the handle is cleared first to stop the recursion. Live objects are counted so that
 * the end of the last one unregisters the class.
 */
#include "host/win32/win32_window.h"

#include "engine/src/win32/win32_dpi.h"
#include "host/dpi.h"

namespace {

constexpr int kIconResource = 101;
// Not in every SDK's headers.
constexpr DWORD kUseImmersiveDarkMode = 20;

}  // namespace

// Counts objects, not native windows: one that was never opened still keeps the class registered.
int Win32Window::_liveWindowCount = 0;
bool Win32Window::_windowClassRegistered = false;

const wchar_t* Win32Window::className() { return L"OSTREL_HOST_WINDOW"; }

Win32Window::Win32Window() { ++_liveWindowCount; }

Win32Window::~Win32Window() {
  // Counted down first, so that Teardown sees 0 for the last object and can drop the class.
  // Virtual calls from here reach this class's versions, so a derived class must release what it
  // owns in its own destructor.
  --_liveWindowCount;
  Teardown();
}

bool Win32Window::Open(const std::wstring& title, Point origin, Size size) {
  // Opening again replaces the earlier window.
  Teardown();
  if (!_windowClassRegistered) {
    WNDCLASSW windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = StaticWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(kIconResource));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = className();
    RegisterClassW(&windowClass);
    _windowClassRegistered = true;
  }

  const HMONITOR monitor = MonitorFromPoint(POINT{origin.x, origin.y}, MONITOR_DEFAULTTONEAREST);
  const unsigned dpi = engine::win32::MonitorDpi(monitor);
  // WM_NCCREATE arrives inside this call and sets _windowHandle through the last argument, so the
  // handle is ready before the call returns. Without WS_VISIBLE the window stays hidden until
  // ShowNormal.
  const HWND window = CreateWindowExW(0, className(), title.c_str(), WS_OVERLAPPEDWINDOW,
                                      ScaleForDpi(origin.x, dpi), ScaleForDpi(origin.y, dpi),
                                      ScaleForDpi(size.width, dpi), ScaleForDpi(size.height, dpi),
                                      nullptr, nullptr, GetModuleHandleW(nullptr), this);
  if (!window) return false;
  ApplyTitleBarTheme(window);
  return OnWindowCreated();
}

bool Win32Window::ShowNormal() { return ShowWindow(_windowHandle, SW_SHOWNORMAL) != 0; }

void Win32Window::Teardown() {
  // Runs while the window still exists, and again when DestroyWindow below sends WM_DESTROY, so an
  // override must bear repeated calls.
  OnWindowDestroyed();
  if (_windowHandle) {
    const HWND window = _windowHandle;
    _windowHandle = nullptr;
    DestroyWindow(window);
  }
  // Inside WM_DESTROY of the last object's window the class cannot go yet (its window still
  // exists): it stays marked registered, and the outer teardown removes it once the window is gone.
  if (_liveWindowCount == 0 && _windowClassRegistered && UnregisterClassW(className(), nullptr)) {
    _windowClassRegistered = false;
  }
}

void Win32Window::AttachContent(HWND content) {
  _contentHandle = content;
  SetParent(content, _windowHandle);
  const RECT area = ClientArea();
  MoveWindow(content, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
  SetFocus(content);
}

RECT Win32Window::ClientArea() const {
  RECT area{};
  GetClientRect(_windowHandle, &area);
  return area;
}

LRESULT CALLBACK Win32Window::StaticWindowProc(HWND window, UINT message, WPARAM wparam,
                                               LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    auto* self = static_cast<Win32Window*>(create->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    // Scaled title bars on per-monitor DPI systems that have it; older ones go without.
    if (HMODULE user32 = LoadLibraryA("User32.dll")) {
      using EnableNonClientDpiScalingFn = BOOL(WINAPI*)(HWND);
      auto enable = reinterpret_cast<EnableNonClientDpiScalingFn>(
          reinterpret_cast<void*>(GetProcAddress(user32, "EnableNonClientDpiScaling")));
      if (enable) enable(window);
      FreeLibrary(user32);
    }
    self->_windowHandle = window;
    return DefWindowProcW(window, message, wparam, lparam);
  }
  // Null for messages sent before WM_NCCREATE, such as WM_GETMINMAXINFO; those get the default
  // handling.
  if (auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
    return self->HandleMessage(window, message, wparam, lparam);
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Win32Window::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_DESTROY:
      _windowHandle = nullptr;
      Teardown();
      if (_exitOnClose) PostQuitMessage(0);
      return 0;
    // wparam is zero when the session end was called off; the window then stays.
    case WM_ENDSESSION:
      // The session ends once this returns: shut down now, as a close does, so that the last
      // settings write reaches the disk.
      if (wparam) DestroyWindow(window);
      return 0;
    case WM_DPICHANGED: {
      // The system's rectangle for the new DPI; a resize to it sends WM_SIZE, which fits the
      // content.
      const auto* suggested = reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(window, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_SIZE:
      if (_contentHandle) {
        const RECT area = ClientArea();
        MoveWindow(_contentHandle, area.left, area.top, area.right - area.left,
                   area.bottom - area.top, TRUE);
      }
      return 0;
    case WM_ACTIVATE:
      if (_contentHandle) SetFocus(_contentHandle);
      return 0;
    case WM_DWMCOLORIZATIONCOLORCHANGED:
      ApplyTitleBarTheme(window);
      return 0;
    default:
      return DefWindowProcW(_windowHandle, message, wparam, lparam);
  }
}

void Win32Window::ApplyTitleBarTheme(HWND window) {
  DWORD lightMode = 0;
  DWORD size = sizeof lightMode;
  const LSTATUS status = RegGetValueW(
      HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
      L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &lightMode, &size);
  // Where the value cannot be read, the title bar keeps its present look.
  if (status != ERROR_SUCCESS) return;
  const BOOL dark = lightMode == 0;
  // Bound at run time from the system folder: a dwmapi.dll beside the program is never loaded.
  using SetAttribute = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);
  // Looked up on the first call and kept, a failure included; the library is not freed because the
  // pointer stays in use.
  static const auto setAttribute = [] {
    const HMODULE dwm = LoadLibraryExW(L"dwmapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return dwm ? reinterpret_cast<SetAttribute>(
                     reinterpret_cast<void*>(GetProcAddress(dwm, "DwmSetWindowAttribute")))
               : nullptr;
  }();
  if (setAttribute) setAttribute(window, kUseImmersiveDarkMode, &dark, sizeof dark);
}
