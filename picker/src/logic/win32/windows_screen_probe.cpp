#include "picker/src/logic/win32/windows_screen_probe.h"

#include <utility>

namespace dapplet {

namespace {

constexpr std::uint32_t kInvalidColor = 0xFFFFFFFF;  // CLR_INVALID
constexpr std::uint16_t kHeldNow = 0x8000;

// The hook procedure has no data of its own: it finds its probe here. One hook per process,
// installed and removed on the UI thread, and called there.
WindowsScreenProbe* hookOwner = nullptr;

// This library's own module handle, which the hook is registered with.
HINSTANCE thisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&thisModule), &module);
  return module;
}

}  // namespace

WindowsScreenProbe::WindowsScreenProbe()
    : _user32("user32.dll"),
      _gdi32("gdi32.dll"),
      _getCursorPos(_user32.bind<GetCursorPosFn>("GetCursorPos")),
      _getAsyncKeyState(_user32.bind<GetAsyncKeyStateFn>("GetAsyncKeyState")),
      _getDc(_user32.bind<GetDcFn>("GetDC")),
      _releaseDc(_user32.bind<ReleaseDcFn>("ReleaseDC")),
      _getPixel(_gdi32.bind<GetPixelFn>("GetPixel")),
      _getSystemMetrics(_user32.bind<GetSystemMetricsFn>("GetSystemMetrics")),
      _setWindowsHookEx(_user32.bind<SetWindowsHookExFn>("SetWindowsHookExW")),
      _unhookWindowsHookEx(_user32.bind<UnhookWindowsHookExFn>("UnhookWindowsHookEx")),
      _callNextHookEx(_user32.bind<CallNextHookExFn>("CallNextHookEx")) {}

WindowsScreenProbe::~WindowsScreenProbe() { dispose(); }

std::optional<ScreenPoint> WindowsScreenProbe::cursorPos() {
  POINT point{};
  if (_getCursorPos(&point) == 0) return std::nullopt;
  return ScreenPoint{static_cast<int>(point.x), static_cast<int>(point.y)};
}

std::optional<PickedColor> WindowsScreenProbe::colorAt(int x, int y) {
  const HDC dc = _screenDc();
  if (!dc) return std::nullopt;
  const std::uint32_t color = _getPixel(dc, x, y);
  if (color == kInvalidColor) return std::nullopt;
  return decodeColorRef(color);
}

bool WindowsScreenProbe::leftButtonDown() {
  // Only the "held now" bit: the low bit means "pressed since the last call" and would make one
  // click look like a press at two samples.
  const std::int32_t key = primaryButtonKey(_buttonsSwapped());
  return (static_cast<std::uint16_t>(_getAsyncKeyState(key)) & kHeldNow) != 0;
}

std::int32_t WindowsScreenProbe::primaryButtonKey(bool swapped) {
  return swapped ? VK_RBUTTON : VK_LBUTTON;
}

std::uint32_t WindowsScreenProbe::primaryButtonDownMessage(bool swapped) {
  return swapped ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
}

bool WindowsScreenProbe::_buttonsSwapped() const { return _getSystemMetrics(SM_SWAPBUTTON) != 0; }

bool WindowsScreenProbe::watchPresses(const ProbeLoop& loop, std::function<void()> onPress) {
  if (_hook) _unhookWindowsHookEx(std::exchange(_hook, nullptr));
  if (hookOwner && hookOwner != this) return false;
  _loop = loop;
  _onPress = std::move(onPress);
  hookOwner = this;
  _hook = _setWindowsHookEx(WH_MOUSE_LL, &WindowsScreenProbe::_onLowLevelMouse, thisModule(), 0);
  if (_hook) return true;
  // Without the hook the samples still see held buttons; short clicks are missed, as before.
  hookOwner = nullptr;
  _onPress = nullptr;
  _loop = {};
  return false;
}

std::vector<ScreenPress> WindowsScreenProbe::takePresses() { return std::exchange(_presses, {}); }

LRESULT CALLBACK WindowsScreenProbe::_onLowLevelMouse(int code, WPARAM message, LPARAM data) {
  WindowsScreenProbe* self = hookOwner;
  // Being removed: returning 0 lets the click go on.
  if (!self) return 0;
  if (code == HC_ACTION && message == primaryButtonDownMessage(self->_buttonsSwapped())) {
    const auto* info = reinterpret_cast<const MSLLHOOKSTRUCT*>(data);
    // Read now, before the click reaches its window and that window redraws under it. Quick
    // enough for the hook's time limit: one pixel.
    ScreenPress press{{static_cast<int>(info->pt.x), static_cast<int>(info->pt.y)},
                      self->colorAt(info->pt.x, info->pt.y)};
    self->_presses.push_back(press);
    // The controller runs later, from the loop, not inside the system's call to the hook.
    if (!self->_notifying && self->_loop.post) {
      self->_notifying = true;
      self->_loop.post([self] {
        if (hookOwner != self) return;
        self->_notifying = false;
        if (self->_onPress && !self->_presses.empty()) self->_onPress();
      });
    }
  }
  return self->_callNextHookEx(self->_hook, code, message, data);
}

void WindowsScreenProbe::dispose() {
  if (_hook) _unhookWindowsHookEx(std::exchange(_hook, nullptr));
  if (hookOwner == this) hookOwner = nullptr;
  _onPress = nullptr;
  _loop = {};
  _presses.clear();
  _notifying = false;
  if (!_dc) return;
  _releaseDc(nullptr, _dc);
  _dc = nullptr;
}

HDC WindowsScreenProbe::_screenDc() {
  if (!_dc) _dc = _getDc(nullptr);
  return _dc;
}

PickedColor WindowsScreenProbe::decodeColorRef(std::uint32_t colorRef) {
  return PickedColor(static_cast<int>(colorRef & 0xFF), static_cast<int>((colorRef >> 8) & 0xFF),
                     static_cast<int>((colorRef >> 16) & 0xFF));
}

std::unique_ptr<SystemScreenProbe> openSystemScreenProbe() {
  return std::make_unique<WindowsScreenProbe>();
}

}  // namespace dapplet
