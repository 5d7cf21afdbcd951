#include "picker/src/logic/x11/x11_screen_probe.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

namespace dapplet {

namespace {

// libX11 has one error handler per process, and its default one ends the process. A pixel read
// outside the root window (a point the screen no longer has) fails with such an error, so errors
// on the probe's own connections are swallowed (the failed request then answers nothing) and
// every other error goes on to the handler that was there before. UI thread only.
std::vector<Display*> probeDisplays;
int (*previousHandler)(Display*, XErrorEvent*) = nullptr;
// Errors swallowed so far, so that a set-up step can tell whether its requests failed.
unsigned long probeErrors = 0;

int onXError(Display* display, XErrorEvent* event) {
  if (std::find(probeDisplays.begin(), probeDisplays.end(), display) != probeDisplays.end()) {
    ++probeErrors;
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

template <class Fn>
Fn optionalBind(const korvel::platform::NativeLibrary& library, const char* symbol) {
  try {
    return library.bind<Fn>(symbol);
  } catch (const std::exception&) {
    return nullptr;
  }
}

// The server behind the probe's connection went away (the whole display did): Xlib's default
// would end the process there and then, before the program's own orderly exit. The connection
// stays dead; the program's window connection sees the same and ends the program.
void onConnectionLost(Display*, void*) {}
constexpr const char* kInputLibrary = "libXi.so.6";
constexpr const char* kExtensionLibrary = "libXext.so.6";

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
  Bool (*queryExtension)(Display* display, const char* name, int* opcode, int* firstEvent,
                         int* firstError);
  int (*connectionNumber)(Display* display);
  int (*eventsQueued)(Display* display, int mode);
  int (*nextEvent)(Display* display, XEvent* event);
  Bool (*getEventData)(Display* display, XGenericEventCookie* cookie);
  void (*freeEventData)(Display* display, XGenericEventCookie* cookie);
  int (*getPointerMapping)(Display* display, unsigned char* map, int count);
  int (*flush)(Display* display);
  // Since libX11 1.7; null before.
  void (*setIOErrorExitHandler)(Display* display, void (*handler)(Display*, void*), void* data);
  int (*sync)(Display* display, Bool discard);
  unsigned long (*nextRequest)(Display* display);
  int (*defaultScreen)(Display* display);
  Visual* (*defaultVisual)(Display* display, int screen);
  int (*defaultDepth)(Display* display, int screen);
  Bool (*translateCoordinates)(Display* display, Window from, Window to, int x, int y, int* toX,
                               int* toY, Window* child);
};

// The shared-memory image of one pixel, made once per connection: a pixel read then costs one
// request and no allocation.
struct X11ScreenProbe::PixelBuffer {
  korvel::platform::NativeLibrary library{kExtensionLibrary};
  Bool (*queryExtension)(Display* display) =
      library.bind<decltype(queryExtension)>("XShmQueryExtension");
  XImage* (*createImage)(Display* display, Visual* visual, unsigned int depth, int format,
                         char* data, XShmSegmentInfo* info, unsigned int width,
                         unsigned int height) =
      library.bind<decltype(createImage)>("XShmCreateImage");
  Bool (*attach)(Display* display,
                 XShmSegmentInfo* info) = library.bind<decltype(attach)>("XShmAttach");
  Bool (*detach)(Display* display,
                 XShmSegmentInfo* info) = library.bind<decltype(detach)>("XShmDetach");
  Bool (*getImage)(Display* display, Drawable drawable, XImage* image, int x, int y,
                   unsigned long planes) = library.bind<decltype(getImage)>("XShmGetImage");
  XShmSegmentInfo info{};
  XImage* image = nullptr;
};

struct X11ScreenProbe::InputFunctions {
  Status (*queryVersion)(Display* display, int* major, int* minor);
  int (*selectEvents)(Display* display, Window window, XIEventMask* masks, int count);
};

X11ScreenProbe::X11ScreenProbe(Pixels pixels) : _pixels(pixels), _x11(kLibrary) {
  _functions.reset(new Functions{
      _x11.bind<decltype(Functions::openDisplay)>("XOpenDisplay"),
      _x11.bind<decltype(Functions::closeDisplay)>("XCloseDisplay"),
      _x11.bind<decltype(Functions::defaultRootWindow)>("XDefaultRootWindow"),
      _x11.bind<decltype(Functions::queryPointer)>("XQueryPointer"),
      _x11.bind<decltype(Functions::getImage)>("XGetImage"),
      _x11.bind<decltype(Functions::setErrorHandler)>("XSetErrorHandler"),
      _x11.bind<decltype(Functions::queryExtension)>("XQueryExtension"),
      _x11.bind<decltype(Functions::connectionNumber)>("XConnectionNumber"),
      _x11.bind<decltype(Functions::eventsQueued)>("XEventsQueued"),
      _x11.bind<decltype(Functions::nextEvent)>("XNextEvent"),
      _x11.bind<decltype(Functions::getEventData)>("XGetEventData"),
      _x11.bind<decltype(Functions::freeEventData)>("XFreeEventData"),
      _x11.bind<decltype(Functions::getPointerMapping)>("XGetPointerMapping"),
      _x11.bind<decltype(Functions::flush)>("XFlush"),
      optionalBind<decltype(Functions::setIOErrorExitHandler)>(_x11, "XSetIOErrorExitHandler"),
      _x11.bind<decltype(Functions::sync)>("XSync"),
      _x11.bind<decltype(Functions::nextRequest)>("XNextRequest"),
      _x11.bind<decltype(Functions::defaultScreen)>("XDefaultScreen"),
      _x11.bind<decltype(Functions::defaultVisual)>("XDefaultVisual"),
      _x11.bind<decltype(Functions::defaultDepth)>("XDefaultDepth"),
      _x11.bind<decltype(Functions::translateCoordinates)>("XTranslateCoordinates"),
  });
}

X11ScreenProbe::~X11ScreenProbe() { dispose(); }

std::optional<ScreenPoint> X11ScreenProbe::cursorPos() {
  auto pointer = _queryPointer();
  if (!pointer) return std::nullopt;
  // The same answer serves the button state of this sample, unless a press comes in between.
  _sampleButtons = pointer->buttons;
  return pointer->position;
}

namespace {

std::optional<PickedColor> colorOf(XImage* image) {
  // Only true-colour screens say how a pixel splits into channels; others answer nothing.
  if (!image->red_mask || !image->green_mask || !image->blue_mask) return std::nullopt;
  const unsigned long pixel = XGetPixel(image, 0, 0);
  // A window with an alpha channel (32 bits deep) shows what lies beneath where it is fully
  // transparent, which no X window holds.
  if (image->depth == 32) {
    const unsigned long alpha =
        ~(image->red_mask | image->green_mask | image->blue_mask) & 0xFFFFFFFFUL;
    if (alpha != 0 && (pixel & alpha) == 0) return std::nullopt;
  }
  return PickedColor(channel(pixel, image->red_mask), channel(pixel, image->green_mask),
                     channel(pixel, image->blue_mask));
}

}  // namespace

std::optional<PickedColor> X11ScreenProbe::colorAt(int x, int y) {
  Display* display = _connection();
  if (!display) return std::nullopt;
  const Functions& x11 = *_functions;
  const Window root = x11.defaultRootWindow(display);
  std::optional<PickedColor> color;
  if (_pixels == Pixels::kFromRoot) {
    color = _readPixel(root, x, y);
  } else {
    // The topmost mapped top-level window at the point, then the point in its own coordinates.
    Window window = 0;
    Window inner = 0;
    int windowX = 0;
    int windowY = 0;
    if (x11.translateCoordinates(display, root, root, x, y, &windowX, &windowY, &window) &&
        window != 0 &&
        x11.translateCoordinates(display, root, window, x, y, &windowX, &windowY, &inner)) {
      color = _readPixel(window, windowX, windowY);
    }
  }
  // The replies may have brought presses along; they are read before anyone sees this sample.
  _collectPresses();
  return color;
}

std::optional<PickedColor> X11ScreenProbe::_readPixel(unsigned long drawable, int x, int y) {
  Display* display = _display;
  // The shared image has the screen's depth, which the root window has; a window may have another
  // (32 bits with alpha), and some servers fill the shared image from it without complaint, in
  // the wrong format. Windows are read the plain way, in their own format.
  if (_pixels == Pixels::kFromRoot && _pixel && _pixel->image) {
    if (_pixel->getImage(display, drawable, _pixel->image, x, y, AllPlanes)) {
      return colorOf(_pixel->image);
    }
    // A failure on the root window means a point off the screen.
    return std::nullopt;
  }
  XImage* image = _functions->getImage(display, drawable, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return std::nullopt;
  std::optional<PickedColor> color = colorOf(image);
  XDestroyImage(image);
  return color;
}

bool X11ScreenProbe::leftButtonDown() {
  // The core state is of logical buttons: a swapped mapping is already applied.
  if (auto buttons = std::exchange(_sampleButtons, std::nullopt)) {
    return (*buttons & Button1Mask) != 0;
  }
  auto pointer = _queryPointer();
  _sampleButtons.reset();
  return pointer && (pointer->buttons & Button1Mask) != 0;
}

std::uint64_t X11ScreenProbe::requestsMade() const {
  return _display ? _functions->nextRequest(_display) : 0;
}

void X11ScreenProbe::_openPixelBuffer() {
  // libXext stays loaded with the probe: it hooks the closing of every connection it has seen.
  if (!_pixel) {
    try {
      _pixel = std::make_unique<PixelBuffer>();
    } catch (const std::exception&) {
      return;  // without libXext every read makes its own image
    }
  }
  const Functions& x11 = *_functions;
  PixelBuffer& p = *_pixel;
  const int screen = x11.defaultScreen(_display);
  // A remote server cannot share memory with us; the plain read serves then.
  if (p.queryExtension(_display)) {
    p.image = p.createImage(_display, x11.defaultVisual(_display, screen),
                            static_cast<unsigned int>(x11.defaultDepth(_display, screen)), ZPixmap,
                            nullptr, &p.info, 1, 1);
  }
  if (p.image) {
    const auto bytes = static_cast<std::size_t>(p.image->bytes_per_line) *
                       static_cast<std::size_t>(p.image->height);
    // Private to this user, and removed as soon as both sides hold it.
    p.info.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (p.info.shmid >= 0) {
      void* memory = shmat(p.info.shmid, nullptr, 0);
      if (reinterpret_cast<std::intptr_t>(memory) != -1) {
        p.info.shmaddr = p.image->data = static_cast<char*>(memory);
        p.info.readOnly = False;
        const unsigned long errors = probeErrors;
        const bool attached =
            p.attach(_display, &p.info) && x11.sync(_display, False) && probeErrors == errors;
        shmctl(p.info.shmid, IPC_RMID, nullptr);
        if (attached) return;
        shmdt(memory);
      } else {
        shmctl(p.info.shmid, IPC_RMID, nullptr);
      }
    }
    p.image->data = nullptr;
    XDestroyImage(p.image);
    p.image = nullptr;
  }
}

void X11ScreenProbe::_closePixelBuffer() {
  if (!_pixel || !_pixel->image) return;
  // Sent with the connection's close; the server lets go of the segment then at the latest.
  _pixel->detach(_display, &_pixel->info);
  shmdt(_pixel->info.shmaddr);
  _pixel->image->data = nullptr;
  XDestroyImage(_pixel->image);
  _pixel->image = nullptr;
}

int X11ScreenProbe::logicalButton(const std::vector<unsigned char>& mapping, int physical) {
  if (physical < 1 || static_cast<std::size_t>(physical) > mapping.size()) return 0;
  return mapping[static_cast<std::size_t>(physical) - 1];
}

bool X11ScreenProbe::watchPresses(const ProbeLoop& loop, std::function<void()> onPress) {
  _stopWatching();
  if (!loop.watchDescriptor || !_connection() || !_selectRawPresses()) return false;
  _loop = loop;
  _onPress = std::move(onPress);
  _watch = _loop.watchDescriptor(_functions->connectionNumber(_display), [this] {
    _collectPresses();
    if (!_presses.empty() && _onPress) _onPress();
  });
  if (_watch != 0) return true;
  // Unwatched, the raw events would only pile up until the next sample: the samples alone serve.
  _stopWatching();
  return false;
}

std::vector<ScreenPress> X11ScreenProbe::takePresses() {
  _collectPresses();
  return std::exchange(_presses, {});
}

bool X11ScreenProbe::_selectRawPresses() {
  if (!_inputFunctions) {
    try {
      _xi.emplace(kInputLibrary);
      _inputFunctions.reset(new InputFunctions{
          _xi->bind<decltype(InputFunctions::queryVersion)>("XIQueryVersion"),
          _xi->bind<decltype(InputFunctions::selectEvents)>("XISelectEvents"),
      });
    } catch (const std::exception&) {
      // Without libXi the samples still see held buttons; short clicks are missed, as before.
      _xi.reset();
      return false;
    }
  }
  const Functions& x11 = *_functions;
  int opcode = 0;
  int firstEvent = 0;
  int firstError = 0;
  if (!x11.queryExtension(_display, "XInputExtension", &opcode, &firstEvent, &firstError)) {
    return false;
  }
  // Announcing 2.2: from 2.1 on, raw events reach the root window even while another client
  // grabs the pointer (a menu open elsewhere).
  int major = 2;
  int minor = 2;
  if (_inputFunctions->queryVersion(_display, &major, &minor) != Success || major < 2) {
    return false;
  }
  unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(bits, XI_RawButtonPress);
  XIEventMask mask{XIAllDevices, sizeof bits, bits};
  _inputFunctions->selectEvents(_display, x11.defaultRootWindow(_display), &mask, 1);
  x11.flush(_display);
  _inputOpcode = opcode;
  return true;
}

void X11ScreenProbe::_collectPresses() {
  // Reading a press asks the server for the pointer and the pixel, and their replies may bring
  // further events: those are taken by the loop below, not by a nested one.
  if (!_display || _inputOpcode < 0 || _collecting) return;
  _collecting = true;
  const Functions& x11 = *_functions;
  while (x11.eventsQueued(_display, QueuedAfterReading) > 0) {
    XEvent event;
    x11.nextEvent(_display, &event);
    XGenericEventCookie* cookie = &event.xcookie;
    if (cookie->type != GenericEvent || cookie->extension != _inputOpcode) continue;
    if (!x11.getEventData(_display, cookie)) continue;
    int physical = 0;
    if (cookie->evtype == XI_RawButtonPress) {
      const auto* raw = static_cast<const XIRawEvent*>(cookie->data);
      // Each press comes from the device itself and again from the master pointer it drives:
      // only the device's own counts.
      if (raw->deviceid == raw->sourceid) physical = raw->detail;
    }
    x11.freeEventData(_display, cookie);
    if (physical == 0) continue;
    std::vector<unsigned char> mapping(256);
    const int count = x11.getPointerMapping(_display, mapping.data(), 256);
    mapping.resize(static_cast<std::size_t>(std::max(count, 0)));
    if (logicalButton(mapping, physical) != Button1) continue;
    // The button state read before this press is no longer this sample's.
    _sampleButtons.reset();
    ScreenPress press;
    if (auto pointer = _queryPointer()) {
      press.position = pointer->position;
      press.color = colorAt(pointer->position.x, pointer->position.y);
    }
    _presses.push_back(press);
  }
  _collecting = false;
}

void X11ScreenProbe::_stopWatching() {
  if (_watch != 0 && _loop.unwatchDescriptor) _loop.unwatchDescriptor(_watch);
  _watch = 0;
  _onPress = nullptr;
  _loop = {};
  if (_display && _inputFunctions && _inputOpcode >= 0) {
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XIEventMask mask{XIAllDevices, sizeof bits, bits};
    _inputFunctions->selectEvents(_display, _functions->defaultRootWindow(_display), &mask, 1);
    _functions->flush(_display);
  }
  _inputOpcode = -1;
}

void X11ScreenProbe::dispose() {
  _stopWatching();
  _presses.clear();
  _sampleButtons.reset();
  if (!_display) return;
  _closePixelBuffer();
  std::erase(probeDisplays, _display);
  _functions->closeDisplay(_display);
  _display = nullptr;
  // The handler lives in this library, which may be unloaded after us: the one from before goes
  // back, unless someone has put their own in since.
  if (probeDisplays.empty()) {
    const auto current = _functions->setErrorHandler(previousHandler);
    if (current != onXError) _functions->setErrorHandler(current);
    previousHandler = nullptr;
  }
}

Display* X11ScreenProbe::_connection() {
  if (_display) return _display;
  _display = _functions->openDisplay(nullptr);
  if (!_display) return nullptr;
  probeDisplays.push_back(_display);
  if (_functions->setIOErrorExitHandler) {
    _functions->setIOErrorExitHandler(_display, onConnectionLost, nullptr);
  }
  // Installed anew with each connection: if libX11 was unloaded and loaded again since, the
  // handler kept from before would point into the old copy.
  const auto previous = _functions->setErrorHandler(onXError);
  if (previous != onXError) previousHandler = previous;
  _openPixelBuffer();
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
  const bool onThisScreen = x11.queryPointer(display, x11.defaultRootWindow(display), &root, &child,
                                             &rootX, &rootY, &windowX, &windowY, &mask);
  _collectPresses();
  if (!onThisScreen) return std::nullopt;
  return Pointer{{rootX, rootY}, mask};
}

}  // namespace dapplet
