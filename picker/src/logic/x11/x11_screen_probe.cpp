#include "picker/src/logic/x11/x11_screen_probe.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <vector>

namespace dapplet {

namespace {

// libX11 has one error handler per process, and its default one ends the process. A pixel read
// outside the root window (a point the screen no longer has) fails with such an error, so errors
// on the probe's own connections are swallowed (the failed request then answers nothing) and
// every other error goes on to the handler that was there before. UI thread only.
std::vector<Display*> probeDisplays;
int (*previousHandler)(Display*, XErrorEvent*) = nullptr;

int onXError(Display* display, XErrorEvent* event) {
  if (std::find(probeDisplays.begin(), probeDisplays.end(), display) != probeDisplays.end()) {
    return 0;
  }
  return previousHandler ? previousHandler(display, event) : 0;
}

// One channel of a true-colour pixel, scaled to 8 bits whatever the visual's depth.
int channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  const unsigned long value = (pixel & mask) >> shift;
  if (bits >= 8) return static_cast<int>(value >> (bits - 8));
  return static_cast<int>(value * 255 / ((1UL << bits) - 1));
}

constexpr const char* kLibrary = "libX11.so.6";

}  // namespace

struct X11ScreenProbe::Functions {
  using ErrorHandler = int (*)(Display* display, XErrorEvent* event);

  Display* (*openDisplay)(const char* name);
  int (*closeDisplay)(Display* display);
  Window (*defaultRootWindow)(Display* display);
  Bool (*queryPointer)(Display* display, Window window, Window* rootOut, Window* childOut,
                       int* rootX, int* rootY, int* windowX, int* windowY, unsigned int* mask);
  XImage* (*getImage)(Display* display, Drawable drawable, int x, int y, unsigned int width,
                      unsigned int height, unsigned long planes, int format);
  ErrorHandler (*setErrorHandler)(ErrorHandler handler);
};

X11ScreenProbe::X11ScreenProbe() : _x11(kLibrary) {
  _functions.reset(new Functions{
      _x11.bind<decltype(Functions::openDisplay)>("XOpenDisplay"),
      _x11.bind<decltype(Functions::closeDisplay)>("XCloseDisplay"),
      _x11.bind<decltype(Functions::defaultRootWindow)>("XDefaultRootWindow"),
      _x11.bind<decltype(Functions::queryPointer)>("XQueryPointer"),
      _x11.bind<decltype(Functions::getImage)>("XGetImage"),
      _x11.bind<decltype(Functions::setErrorHandler)>("XSetErrorHandler"),
  });
}

X11ScreenProbe::~X11ScreenProbe() { dispose(); }

std::optional<ScreenPoint> X11ScreenProbe::cursorPos() {
  if (auto pointer = _queryPointer()) return pointer->position;
  return std::nullopt;
}

std::optional<PickedColor> X11ScreenProbe::colorAt(int x, int y) {
  Display* display = _connection();
  if (!display) return std::nullopt;
  const Functions& x11 = *_functions;
  XImage* image =
      x11.getImage(display, x11.defaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return std::nullopt;
  std::optional<PickedColor> color;
  // Only true-colour screens say how a pixel splits into channels; others answer nothing.
  if (image->red_mask && image->green_mask && image->blue_mask) {
    const unsigned long pixel = XGetPixel(image, 0, 0);
    color = PickedColor(channel(pixel, image->red_mask), channel(pixel, image->green_mask),
                        channel(pixel, image->blue_mask));
  }
  XDestroyImage(image);
  return color;
}

bool X11ScreenProbe::leftButtonDown() {
  auto pointer = _queryPointer();
  return pointer && (pointer->buttons & Button1Mask) != 0;
}

void X11ScreenProbe::dispose() {
  if (!_display) return;
  std::erase(probeDisplays, _display);
  _functions->closeDisplay(_display);
  _display = nullptr;
}

Display* X11ScreenProbe::_connection() {
  if (_display) return _display;
  _display = _functions->openDisplay(nullptr);
  if (!_display) return nullptr;
  probeDisplays.push_back(_display);
  // Installed anew with each connection: if libX11 was unloaded and loaded again since, the
  // handler kept from before would point into the old copy.
  const auto previous = _functions->setErrorHandler(onXError);
  if (previous != onXError) previousHandler = previous;
  return _display;
}

std::optional<X11ScreenProbe::Pointer> X11ScreenProbe::_queryPointer() {
  Display* display = _connection();
  if (!display) return std::nullopt;
  Window root = 0;
  Window child = 0;
  int rootX = 0;
  int rootY = 0;
  int windowX = 0;
  int windowY = 0;
  unsigned int mask = 0;
  // False when the pointer is on another screen than the default one.
  const Functions& x11 = *_functions;
  if (!x11.queryPointer(display, x11.defaultRootWindow(display), &root, &child, &rootX, &rootY,
                        &windowX, &windowY, &mask)) {
    return std::nullopt;
  }
  return Pointer{{rootX, rootY}, mask};
}

std::unique_ptr<SystemScreenProbe> openSystemScreenProbe() {
  return std::make_unique<X11ScreenProbe>();
}

}  // namespace dapplet
