#include "engine/src/win32/win32_view.h"

#include <windowsx.h>

#include <algorithm>

#include "engine/src/base/win32/wide.h"
#include "engine/src/core/engine_core.h"
#include "engine/src/win32/win32_clipboard.h"
#include "engine/src/win32/win32_dpi.h"
#include "engine/src/win32/win32_keys.h"
#include "engine/src/win32/win32_output.h"
#include "engine/src/win32/win32_system_settings.h"

namespace engine::win32 {

namespace {

// One wheel notch (WHEEL_DELTA), in logical pixels: three lines of body text.
constexpr double kWheelStep = 48;
// Sent to child windows after their top-level window took a new DPI; not in every SDK.
constexpr UINT kDpiChangedAfterParent = 0x02E3;

uint32_t CurrentModifiers() {
  auto down = [](int key) { return (GetKeyState(key) & 0x8000) != 0; };
  return Modifiers(down(VK_SHIFT), down(VK_CONTROL), down(VK_MENU), down(VK_LWIN) || down(VK_RWIN));
}

void RegisterViewClass(WNDPROC proc) {
  WNDCLASSW windowClass{};
  // No CS_HREDRAW/CS_VREDRAW: a resize repaints only what the new frame changes.
  windowClass.lpfnWndProc = proc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = Win32View::className();
  RegisterClassW(&windowClass);
}

}  // namespace

const wchar_t* Win32View::className() { return L"OSTREL_ENGINE_VIEW"; }

Win32View::Win32View(int width, int height)
    : _width(std::max(0, width)), _height(std::max(0, height)) {
  RegisterViewClass(_windowProc);
  // Until the host adopts it, the view is a child of the message-only parent: no top-level
  // window of its own ever appears.
  _window =
      CreateWindowExW(0, className(), L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, _width,
                      _height, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), this);
  _dpi = MonitorDpi(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY));
}

Win32View::~Win32View() {
  if (_window && IsWindow(_window)) {
    SetWindowLongPtrW(_window, GWLP_USERDATA, 0);
    DestroyWindow(_window);
  }
}

void Win32View::setDpi(unsigned dpi) {
  if (dpi == 0 || dpi == _dpi) return;
  _dpi = dpi;
  EngineEvent event{};
  event.type = ENGINE_EVENT_METRICS;
  _dispatch(event);
}

EngineViewMetrics Win32View::metrics() const {
  const double scale = _dpi / 96.0;
  return {_width / scale, _height / scale, scale};
}

void Win32View::present(Framebuffer& framebuffer) {
  const std::vector<IRect> damage = framebuffer.takeDamage();
  if (!_window || damage.empty()) return;
  HDC dc = GetDC(_window);
  if (!dc) return;
  for (const IRect& r : damage) {
    _blit(dc, framebuffer, RECT{r.left, r.top, r.right, r.bottom});
  }
  ReleaseDC(_window, dc);
}

void Win32View::_blit(HDC dc, const Framebuffer& framebuffer, const RECT& area) {
  const RECT bounds{0, 0, framebuffer.width(), framebuffer.height()};
  RECT r{};
  if (!IntersectRect(&r, &area, &bounds)) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = framebuffer.width();
  info.bmiHeader.biHeight = -framebuffer.height();  // rows top to bottom, as the framebuffer
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  // The premultiplied pixels are B, G, R, A in memory: what a 32-bit DIB holds. The background
  // is opaque wherever the application painted, so the alpha byte has nothing more to say.
  // The source's y counts from the bottom row even for a top-down image: the rectangle's top is
  // found that far up from the end.
  SetDIBitsToDevice(dc, r.left, r.top, static_cast<DWORD>(r.right - r.left),
                    static_cast<DWORD>(r.bottom - r.top), r.left, framebuffer.height() - r.bottom,
                    0, static_cast<UINT>(framebuffer.height()), framebuffer.pixels().data(), &info,
                    DIB_RGB_COLORS);
}

void Win32View::_paint() {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(_window, &ps);
  if (dc && _engine) _blit(dc, _engine->framebuffer(), ps.rcPaint);
  EndPaint(_window, &ps);
}

bool Win32View::setClipboardText(const std::string& text) {
  if (SetClipboardText(_window, text)) return true;
  writeOutput(2, "engine: the clipboard could not be written\n");
  return false;
}

bool Win32View::prefersDark() const { return AppsPreferDark().value_or(false); }

std::string Win32View::systemLocale() const { return UserLocaleTag(); }

void Win32View::writeOutput(int stream, const std::string& text) {
  OutputStreams::write(stream, text);
}

void Win32View::_dispatch(const EngineEvent& event) {
  if (_engine) _engine->dispatch(event);
}

void Win32View::_resized(int width, int height) {
  if (width == _width && height == _height) return;
  _width = width;
  _height = height;
  EngineEvent event{};
  event.type = ENGINE_EVENT_METRICS;
  _dispatch(event);
}

void Win32View::_pointer(uint32_t type, LPARAM lparam, uint32_t button) {
  const double scale = _dpi / 96.0;
  EngineEvent event{};
  event.modifiers = CurrentModifiers();
  event.x = GET_X_LPARAM(lparam) / scale;
  event.y = GET_Y_LPARAM(lparam) / scale;
  if (!_pointerInside && type != ENGINE_EVENT_POINTER_UP) {
    _pointerInside = true;
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, _window, 0};
    TrackMouseEvent(&track);
    EngineEvent enter = event;
    enter.type = ENGINE_EVENT_POINTER_ENTER;
    _dispatch(enter);
  }
  event.type = type;
  event.button = button;
  if (type == ENGINE_EVENT_POINTER_DOWN) {
    // Keys follow a click into the view; the pointer stays ours while a button is held.
    if (GetFocus() != _window) SetFocus(_window);
    if (_buttonsDown++ == 0) SetCapture(_window);
  } else if (type == ENGINE_EVENT_POINTER_UP && _buttonsDown > 0) {
    if (--_buttonsDown == 0) ReleaseCapture();
  }
  _dispatch(event);
}

void Win32View::_wheel(WPARAM wparam, bool horizontal) {
  // Wheel messages carry screen coordinates.
  POINT at{};
  GetCursorPos(&at);
  ScreenToClient(_window, &at);
  const double scale = _dpi / 96.0;
  const double notches = GET_WHEEL_DELTA_WPARAM(wparam) / static_cast<double>(WHEEL_DELTA);
  EngineEvent event{};
  event.type = ENGINE_EVENT_WHEEL;
  event.modifiers = CurrentModifiers();
  event.x = at.x / scale;
  event.y = at.y / scale;
  // Turning the wheel away from the user scrolls up: the content moves down.
  if (horizontal) {
    event.scrollX = notches * kWheelStep;
  } else {
    event.scrollY = -notches * kWheelStep;
  }
  _dispatch(event);
}

void Win32View::_key(uint32_t type, WPARAM wparam, LPARAM lparam) {
  const auto virtualKey = static_cast<unsigned>(wparam);
  const auto character =
      static_cast<char32_t>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_CHAR) & 0xFFFF);
  EngineEvent event{};
  event.key = LogicalKey(virtualKey, character);
  if (event.key == 0) return;
  // Bit 30: the key was already down, so this is the keyboard's auto-repeat.
  const bool repeat = type == ENGINE_EVENT_KEY_DOWN && (lparam & (1 << 30)) != 0;
  event.type = repeat ? static_cast<uint32_t>(ENGINE_EVENT_KEY_REPEAT) : type;
  event.modifiers = CurrentModifiers();
  _dispatch(event);
}

void Win32View::_character(wchar_t unit) {
  std::wstring text;
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    _highSurrogate = unit;
    return;
  }
  if (unit >= 0xDC00 && unit <= 0xDFFF) {
    if (!_highSurrogate) return;
    text = {_highSurrogate, unit};
  } else {
    // Control characters come as keys, not text.
    if (unit < 0x20 || unit == 0x7F) return;
    text = {unit};
  }
  _highSurrogate = 0;
  const std::string utf8 = fromWide(text);
  EngineEvent event{};
  event.type = ENGINE_EVENT_TEXT;
  event.modifiers = CurrentModifiers();
  event.text = utf8.c_str();
  _dispatch(event);
}

LRESULT CALLBACK Win32View::_windowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    auto* view = static_cast<Win32View*>(create->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(view));
    view->_window = window;
    return DefWindowProcW(window, message, wparam, lparam);
  }
  auto* self = reinterpret_cast<Win32View*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self) return DefWindowProcW(window, message, wparam, lparam);
  return self->_handle(message, wparam, lparam);
}

LRESULT Win32View::_handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT:
      _paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the frame covers everything
    case WM_SIZE:
      _resized(LOWORD(lparam), HIWORD(lparam));
      return 0;
    case kDpiChangedAfterParent:
      setDpi(WindowDpi(_window));
      return 0;
    case WM_MOUSEMOVE:
      _pointer(ENGINE_EVENT_POINTER_MOVE, lparam, 0);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      _pointer(ENGINE_EVENT_POINTER_DOWN, lparam, 1);
      return 0;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      _pointer(ENGINE_EVENT_POINTER_DOWN, lparam, 2);
      return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      _pointer(ENGINE_EVENT_POINTER_DOWN, lparam, 3);
      return 0;
    case WM_LBUTTONUP:
      _pointer(ENGINE_EVENT_POINTER_UP, lparam, 1);
      return 0;
    case WM_MBUTTONUP:
      _pointer(ENGINE_EVENT_POINTER_UP, lparam, 2);
      return 0;
    case WM_RBUTTONUP:
      _pointer(ENGINE_EVENT_POINTER_UP, lparam, 3);
      // The system's context-menu message follows from DefWindowProc.
      break;
    case WM_MOUSELEAVE: {
      _pointerInside = false;
      EngineEvent event{};
      event.type = ENGINE_EVENT_POINTER_LEAVE;
      event.modifiers = CurrentModifiers();
      _dispatch(event);
      return 0;
    }
    case WM_CAPTURECHANGED:
      _buttonsDown = 0;
      return 0;
    case WM_MOUSEWHEEL:
      _wheel(wparam, false);
      return 0;
    case WM_MOUSEHWHEEL:
      _wheel(wparam, true);
      return 0;
    case WM_KEYDOWN:
      _key(ENGINE_EVENT_KEY_DOWN, wparam, lparam);
      return 0;
    case WM_KEYUP:
      _key(ENGINE_EVENT_KEY_UP, wparam, lparam);
      return 0;
    case WM_SYSKEYDOWN:
      _key(ENGINE_EVENT_KEY_DOWN, wparam, lparam);
      break;  // Alt+F4 and the window menu stay the system's
    case WM_SYSKEYUP:
      _key(ENGINE_EVENT_KEY_UP, wparam, lparam);
      break;
    case WM_CHAR:
      _character(static_cast<wchar_t>(wparam));
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      EngineEvent event{};
      event.type = message == WM_SETFOCUS ? ENGINE_EVENT_FOCUS_IN : ENGINE_EVENT_FOCUS_OUT;
      _dispatch(event);
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(_window, message, wparam, lparam);
}

}  // namespace engine::win32
