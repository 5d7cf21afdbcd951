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
    : user32_("user32.dll"),
      gdi32_("gdi32.dll"),
      getCursorPos_(user32_.bind<GetCursorPosFn>("GetCursorPos")),
      getAsyncKeyState_(user32_.bind<GetAsyncKeyStateFn>("GetAsyncKeyState")),
      getDc_(user32_.bind<GetDcFn>("GetDC")),
      releaseDc_(user32_.bind<ReleaseDcFn>("ReleaseDC")),
      getPixel_(gdi32_.bind<GetPixelFn>("GetPixel")),
      getSystemMetrics_(user32_.bind<GetSystemMetricsFn>("GetSystemMetrics")),
      setWindowsHookEx_(user32_.bind<SetWindowsHookExFn>("SetWindowsHookExW")),
      unhookWindowsHookEx_(user32_.bind<UnhookWindowsHookExFn>("UnhookWindowsHookEx")),
      callNextHookEx_(user32_.bind<CallNextHookExFn>("CallNextHookEx")) {}

WindowsScreenProbe::~WindowsScreenProbe() { dispose(); }

std::optional<ScreenPoint> WindowsScreenProbe::cursorPos() {
  POINT point{};
  if (getCursorPos_(&point) == 0) return std::nullopt;
  return ScreenPoint{static_cast<int>(point.x), static_cast<int>(point.y)};
}

std::optional<PickedColor> WindowsScreenProbe::colorAt(int x, int y) {
  const HDC dc = screenDc();
  if (!dc) return std::nullopt;
  const std::uint32_t color = getPixel_(dc, x, y);
  if (color == kInvalidColor) return std::nullopt;
  return decodeColorRef(color);
}

bool WindowsScreenProbe::leftButtonDown() {
  // Only the "held now" bit: the low bit means "pressed since the last call" and would make one
  // click look like a press at two samples.
  const std::int32_t key = primaryButtonKey(buttonsSwapped());
  return (static_cast<std::uint16_t>(getAsyncKeyState_(key)) & kHeldNow) != 0;
}

std::int32_t WindowsScreenProbe::primaryButtonKey(bool swapped) {
  return swapped ? VK_RBUTTON : VK_LBUTTON;
}

std::uint32_t WindowsScreenProbe::primaryButtonDownMessage(bool swapped) {
  return swapped ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
}

bool WindowsScreenProbe::buttonsSwapped() const { return getSystemMetrics_(SM_SWAPBUTTON) != 0; }

bool WindowsScreenProbe::watchPresses(const ProbeLoop& loop, std::function<void()> onPress) {
  if (hook_) unhookWindowsHookEx_(std::exchange(hook_, nullptr));
  if (hookOwner && hookOwner != this) return false;
  loop_ = loop;
  onPress_ = std::move(onPress);
  hookOwner = this;
  hook_ = setWindowsHookEx_(WH_MOUSE_LL, &WindowsScreenProbe::onLowLevelMouse, thisModule(), 0);
  if (hook_) return true;
  // Without the hook the samples still see held buttons; short clicks are missed, as before.
  hookOwner = nullptr;
  onPress_ = nullptr;
  loop_ = {};
  return false;
}

std::vector<ScreenPress> WindowsScreenProbe::takePresses() { return std::exchange(presses_, {}); }

LRESULT CALLBACK WindowsScreenProbe::onLowLevelMouse(int code, WPARAM message, LPARAM data) {
  WindowsScreenProbe* self = hookOwner;
  // Being removed: returning 0 lets the click go on.
  if (!self) return 0;
  if (code == HC_ACTION && message == primaryButtonDownMessage(self->buttonsSwapped())) {
    const auto* info = reinterpret_cast<const MSLLHOOKSTRUCT*>(data);
    // Read now, before the click reaches its window and that window redraws under it. Quick
    // enough for the hook's time limit: one pixel.
    ScreenPress press{{static_cast<int>(info->pt.x), static_cast<int>(info->pt.y)},
                      self->colorAt(info->pt.x, info->pt.y)};
    self->presses_.push_back(press);
    // The controller runs later, from the loop, not inside the system's call to the hook.
    if (!self->notifying_ && self->loop_.post) {
      self->notifying_ = true;
      self->loop_.post([self] {
        if (hookOwner != self) return;
        self->notifying_ = false;
        if (self->onPress_ && !self->presses_.empty()) self->onPress_();
      });
    }
  }
  return self->callNextHookEx_(self->hook_, code, message, data);
}

void WindowsScreenProbe::dispose() {
  if (hook_) unhookWindowsHookEx_(std::exchange(hook_, nullptr));
  if (hookOwner == this) hookOwner = nullptr;
  onPress_ = nullptr;
  loop_ = {};
  presses_.clear();
  notifying_ = false;
  if (!dc_) return;
  releaseDc_(nullptr, dc_);
  dc_ = nullptr;
}

HDC WindowsScreenProbe::screenDc() {
  if (!dc_) dc_ = getDc_(nullptr);
  return dc_;
}

PickedColor WindowsScreenProbe::decodeColorRef(std::uint32_t colorRef) {
  return PickedColor(static_cast<int>(colorRef & 0xFF), static_cast<int>((colorRef >> 8) & 0xFF),
                     static_cast<int>((colorRef >> 16) & 0xFF));
}

std::unique_ptr<SystemScreenProbe> openSystemScreenProbe() {
  return std::make_unique<WindowsScreenProbe>();
}

}  // namespace dapplet
