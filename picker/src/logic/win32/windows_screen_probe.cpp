#include "picker/src/logic/win32/windows_screen_probe.h"

namespace dapplet {

namespace {

constexpr std::uint32_t kInvalidColor = 0xFFFFFFFF;  // CLR_INVALID
constexpr std::int32_t kLeftButton = 1;              // VK_LBUTTON
constexpr std::uint16_t kHeldNow = 0x8000;

}  // namespace

WindowsScreenProbe::WindowsScreenProbe()
    : _user32("user32.dll"),
      _gdi32("gdi32.dll"),
      _getCursorPos(_user32.bind<GetCursorPosFn>("GetCursorPos")),
      _getAsyncKeyState(_user32.bind<GetAsyncKeyStateFn>("GetAsyncKeyState")),
      _getDc(_user32.bind<GetDcFn>("GetDC")),
      _releaseDc(_user32.bind<ReleaseDcFn>("ReleaseDC")),
      _getPixel(_gdi32.bind<GetPixelFn>("GetPixel")) {}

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
  return (static_cast<std::uint16_t>(_getAsyncKeyState(kLeftButton)) & kHeldNow) != 0;
}

void WindowsScreenProbe::dispose() {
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
