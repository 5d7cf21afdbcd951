#include "picker/src/logic/x11/x11_screen_probe.h"

#include <X11/extensions/XI2proto.h>
#include <sys/uio.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>
#include <xcb/xproto.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace dapplet {

namespace {

constexpr const char* kLibrary = "libxcb.so.1";
constexpr char kInputExtension[] = "XInputExtension";

// One channel of a true-colour pixel, scaled to 8 bits whatever the visual's depth.
int channel(std::uint32_t pixel, std::uint32_t mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  const std::uint32_t value = (pixel & mask) >> shift;
  if (bits >= 8) return static_cast<int>(value >> (bits - 8));
  return static_cast<int>(value * 255 / ((1U << bits) - 1));
}

// libxcb hands every answer over in memory of its own, which the caller frees.
template <class T>
struct Freed {
  T* value;
  explicit Freed(T* v) : value(v) {}
  ~Freed() { std::free(value); }
  Freed(const Freed&) = delete;
  Freed& operator=(const Freed&) = delete;
  T* operator->() const { return value; }
  explicit operator bool() const { return value != nullptr; }
};

// Asks for the one pixel at (x, y) of `drawable`; its answer is awaited where it is needed.
xcb_get_image_cookie_t askPixel(const auto& xcb, xcb_connection_t* c, xcb_drawable_t drawable,
                                int x, int y) {
  return xcb.getImage(c, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, static_cast<int16_t>(x),
                      static_cast<int16_t>(y), 1, 1, ~0U);
}

}  // namespace

struct X11ScreenProbe::Functions {
  decltype(&xcb_connect) connect;
  decltype(&xcb_disconnect) disconnect;
  decltype(&xcb_connection_has_error) hasError;
  decltype(&xcb_get_setup) getSetup;
  decltype(&xcb_setup_roots_iterator) rootsIterator;
  decltype(&xcb_screen_next) screenNext;
  decltype(&xcb_screen_allowed_depths_iterator) depthsIterator;
  decltype(&xcb_depth_next) depthNext;
  decltype(&xcb_depth_visuals_iterator) visualsIterator;
  decltype(&xcb_visualtype_next) visualNext;
  decltype(&xcb_setup_pixmap_formats) pixmapFormats;
  decltype(&xcb_setup_pixmap_formats_length) pixmapFormatsLength;
  decltype(&xcb_get_file_descriptor) fileDescriptor;
  decltype(&xcb_flush) flush;
  decltype(&xcb_poll_for_event) pollForEvent;
  decltype(&xcb_poll_for_queued_event) pollForQueuedEvent;
  decltype(&xcb_query_pointer) queryPointer;
  decltype(&xcb_query_pointer_reply) queryPointerReply;
  decltype(&xcb_get_image) getImage;
  decltype(&xcb_get_image_reply) getImageReply;
  decltype(&xcb_translate_coordinates) translateCoordinates;
  decltype(&xcb_translate_coordinates_reply) translateCoordinatesReply;
  decltype(&xcb_get_pointer_mapping) getPointerMapping;
  decltype(&xcb_get_pointer_mapping_reply) getPointerMappingReply;
  decltype(&xcb_query_extension) queryExtension;
  decltype(&xcb_query_extension_reply) queryExtensionReply;
  decltype(&xcb_send_request) sendRequest;
  decltype(&xcb_wait_for_reply) waitForReply;
};

// What a pixel's bits mean on this connection: from the server's greeting, read once.
struct X11ScreenProbe::Screen {
  struct Visual {
    std::uint32_t id;
    std::uint32_t red;
    std::uint32_t green;
    std::uint32_t blue;
  };
  std::uint32_t root = 0;
  bool mostSignificantFirst = false;
  // Bits per pixel by depth (0 where the server has no such format).
  std::uint8_t bitsPerPixel[33] = {};
  std::vector<Visual> visuals;

  const Visual* visual(std::uint32_t id) const {
    for (const Visual& v : visuals) {
      if (v.id == id) return &v;
    }
    return nullptr;
  }
};

X11ScreenProbe::X11ScreenProbe(Pixels pixels) : _pixels(pixels), _xcb(kLibrary) {
  const auto& x = _xcb;
  _functions.reset(new Functions{
      x.bind<decltype(Functions::connect)>("xcb_connect"),
      x.bind<decltype(Functions::disconnect)>("xcb_disconnect"),
      x.bind<decltype(Functions::hasError)>("xcb_connection_has_error"),
      x.bind<decltype(Functions::getSetup)>("xcb_get_setup"),
      x.bind<decltype(Functions::rootsIterator)>("xcb_setup_roots_iterator"),
      x.bind<decltype(Functions::screenNext)>("xcb_screen_next"),
      x.bind<decltype(Functions::depthsIterator)>("xcb_screen_allowed_depths_iterator"),
      x.bind<decltype(Functions::depthNext)>("xcb_depth_next"),
      x.bind<decltype(Functions::visualsIterator)>("xcb_depth_visuals_iterator"),
      x.bind<decltype(Functions::visualNext)>("xcb_visualtype_next"),
      x.bind<decltype(Functions::pixmapFormats)>("xcb_setup_pixmap_formats"),
      x.bind<decltype(Functions::pixmapFormatsLength)>("xcb_setup_pixmap_formats_length"),
      x.bind<decltype(Functions::fileDescriptor)>("xcb_get_file_descriptor"),
      x.bind<decltype(Functions::flush)>("xcb_flush"),
      x.bind<decltype(Functions::pollForEvent)>("xcb_poll_for_event"),
      x.bind<decltype(Functions::pollForQueuedEvent)>("xcb_poll_for_queued_event"),
      x.bind<decltype(Functions::queryPointer)>("xcb_query_pointer"),
      x.bind<decltype(Functions::queryPointerReply)>("xcb_query_pointer_reply"),
      x.bind<decltype(Functions::getImage)>("xcb_get_image"),
      x.bind<decltype(Functions::getImageReply)>("xcb_get_image_reply"),
      x.bind<decltype(Functions::translateCoordinates)>("xcb_translate_coordinates"),
      x.bind<decltype(Functions::translateCoordinatesReply)>("xcb_translate_coordinates_reply"),
      x.bind<decltype(Functions::getPointerMapping)>("xcb_get_pointer_mapping"),
      x.bind<decltype(Functions::getPointerMappingReply)>("xcb_get_pointer_mapping_reply"),
      x.bind<decltype(Functions::queryExtension)>("xcb_query_extension"),
      x.bind<decltype(Functions::queryExtensionReply)>("xcb_query_extension_reply"),
      x.bind<decltype(Functions::sendRequest)>("xcb_send_request"),
      x.bind<decltype(Functions::waitForReply)>("xcb_wait_for_reply"),
  });
}

X11ScreenProbe::~X11ScreenProbe() { dispose(); }

std::optional<ScreenPoint> X11ScreenProbe::cursorPos() {
  auto pointer = _queryPointer(true);
  if (!pointer) return std::nullopt;
  // The same answer serves the button state of this sample, unless a press comes in between.
  _sampleButtons = pointer->buttons;
  return pointer->position;
}

std::optional<PickedColor> X11ScreenProbe::_colorOf(void* answer) const {
  Freed reply(static_cast<xcb_get_image_reply_t*>(answer));
  if (!reply) return std::nullopt;
  const Screen::Visual* visual = _screen->visual(reply->visual);
  // Only true-colour visuals say how a pixel splits into channels; others answer nothing.
  if (!visual || !visual->red || !visual->green || !visual->blue) return std::nullopt;
  const int depth = reply->depth;
  const int bits = depth <= 32 ? _screen->bitsPerPixel[depth] : 0;
  const std::size_t bytes = static_cast<std::size_t>(bits) / 8;
  if (bits % 8 != 0 || bytes == 0 || bytes > 4 || bytes > std::size_t{reply->length} * 4) {
    return std::nullopt;
  }
  const auto* data = reinterpret_cast<const std::uint8_t*>(reply.value + 1);
  std::uint32_t pixel = 0;
  for (std::size_t i = 0; i < bytes; ++i) {
    const std::size_t at = _screen->mostSignificantFirst ? i : bytes - 1 - i;
    pixel = (pixel << 8) | data[at];
  }
  // A window with an alpha channel (32 bits deep) shows what lies beneath where it is fully
  // transparent, which no X window holds.
  if (depth == 32) {
    const std::uint32_t alpha = ~(visual->red | visual->green | visual->blue);
    if (alpha != 0 && (pixel & alpha) == 0) return std::nullopt;
  }
  return PickedColor(channel(pixel, visual->red), channel(pixel, visual->green),
                     channel(pixel, visual->blue));
}

std::optional<PickedColor> X11ScreenProbe::colorAt(int x, int y) {
  const ScreenPoint at{x, y};
  if (auto ahead = std::exchange(_pixelAhead, std::nullopt); ahead && ahead->position == at) {
    _lastRead = at;
    return ahead->color;
  }
  if (!_open()) return std::nullopt;
  std::optional<PickedColor> color = _readPixel(x, y);
  // The answers may have brought presses along; they are read before anyone sees this sample.
  _collectPresses(false);
  return color;
}

std::optional<PickedColor> X11ScreenProbe::_readPixel(int x, int y) {
  xcb_connection_t* c = _connection;
  const Functions& xcb = *_functions;
  const xcb_window_t root = _screen->root;
  _lastRead = ScreenPoint{x, y};
  _lastWindow.reset();
  if (_pixels == Pixels::kFromRoot) {
    const auto cookie = askPixel(xcb, c, root, x, y);
    ++_requests;
    ++_roundTrips;
    // A point off the screen fails the read: nothing.
    return _colorOf(xcb.getImageReply(c, cookie, nullptr));
  }
  // The topmost mapped top-level window at the point, then the point in its own coordinates.
  _requests += 1;
  _roundTrips += 1;
  Freed top(xcb.translateCoordinatesReply(
      c, xcb.translateCoordinates(c, root, root, static_cast<int16_t>(x), static_cast<int16_t>(y)),
      nullptr));
  if (!top || top->child == XCB_WINDOW_NONE) return std::nullopt;
  const xcb_window_t window = top->child;
  _requests += 1;
  _roundTrips += 1;
  Freed inside(xcb.translateCoordinatesReply(
      c,
      xcb.translateCoordinates(c, root, window, static_cast<int16_t>(x), static_cast<int16_t>(y)),
      nullptr));
  if (!inside) return std::nullopt;
  _lastWindow = WindowPoint{window, {inside->dst_x, inside->dst_y}};
  // Read in the window's own format (32 bits with alpha, say), which the answer names.
  const auto cookie = askPixel(xcb, c, window, inside->dst_x, inside->dst_y);
  _requests += 1;
  _roundTrips += 1;
  return _colorOf(xcb.getImageReply(c, cookie, nullptr));
}

bool X11ScreenProbe::leftButtonDown() {
  // The core state is of logical buttons: a swapped mapping is already applied.
  if (auto buttons = std::exchange(_sampleButtons, std::nullopt)) {
    return (*buttons & XCB_BUTTON_MASK_1) != 0;
  }
  auto pointer = _queryPointer(false);
  _sampleButtons.reset();
  return pointer && (pointer->buttons & XCB_BUTTON_MASK_1) != 0;
}

int X11ScreenProbe::logicalButton(const std::vector<unsigned char>& mapping, int physical) {
  if (physical < 1 || static_cast<std::size_t>(physical) > mapping.size()) return 0;
  return mapping[static_cast<std::size_t>(physical) - 1];
}

bool X11ScreenProbe::watchPresses(const ProbeLoop& loop, std::function<void()> onPress) {
  _stopWatching();
  if (!loop.watchDescriptor || !_open() || !_selectRawPresses()) return false;
  _loop = loop;
  _onPress = std::move(onPress);
  _watch = _loop.watchDescriptor(_functions->fileDescriptor(_connection), [this] {
    _collectPresses(true);
    if (!_presses.empty() && _onPress) _onPress();
  });
  if (_watch != 0) return true;
  // Unwatched, the raw events would only pile up until the next sample: the samples alone serve.
  _stopWatching();
  return false;
}

std::vector<ScreenPress> X11ScreenProbe::takePresses() {
  _collectPresses(false);
  return std::exchange(_presses, {});
}

namespace {

// The X Input extension's own requests, which libxcb's core library does not know: sent as
// they go on the wire, the opcodes in their first two bytes.
unsigned int sendInputRequest(const auto& xcb, xcb_connection_t* c, void* request, std::size_t size,
                              bool hasReply) {
  // libxcb writes its own header parts into the two entries before the request.
  iovec parts[3] = {};
  parts[2] = {request, size};
  xcb_protocol_request_t protocol{1, nullptr, static_cast<std::uint8_t*>(request)[0],
                                  static_cast<std::uint8_t>(hasReply ? 0 : 1)};
  return xcb.sendRequest(c, hasReply ? XCB_REQUEST_CHECKED : 0, &parts[2], &protocol);
}

// Selects the raw events of every device named by `bits` on `root`; no bits stop them.
void selectRawEvents(const auto& xcb, xcb_connection_t* c, std::uint8_t opcode, xcb_window_t root,
                     std::uint32_t bits) {
  struct {
    xXISelectEventsReq request;
    xXIEventMask mask;
    std::uint32_t bits;
  } select{{opcode, X_XISelectEvents, 0, root, 1, 0}, {XIAllDevices, 1}, bits};
  sendInputRequest(xcb, c, &select, sizeof select, false);
  xcb.flush(c);
}

}  // namespace

bool X11ScreenProbe::_selectRawPresses() {
  const Functions& xcb = *_functions;
  xcb_connection_t* c = _connection;
  ++_requests;
  ++_roundTrips;
  Freed extension(xcb.queryExtensionReply(
      c, xcb.queryExtension(c, sizeof kInputExtension - 1, kInputExtension), nullptr));
  if (!extension || !extension->present) return false;
  const std::uint8_t opcode = extension->major_opcode;
  // Announcing 2.2: from 2.1 on, raw events reach the root window even while another client
  // grabs the pointer (a menu open elsewhere).
  xXIQueryVersionReq version{opcode, X_XIQueryVersion, 0, 2, 2};
  ++_requests;
  ++_roundTrips;
  const unsigned int sequence = sendInputRequest(xcb, c, &version, sizeof version, true);
  Freed versionReply(static_cast<xXIQueryVersionReply*>(xcb.waitForReply(c, sequence, nullptr)));
  if (!versionReply || versionReply->major_version < 2) return false;
  ++_requests;
  selectRawEvents(xcb, c, opcode, _screen->root, 1U << XI_RawButtonPress);
  _inputOpcode = opcode;
  return true;
}

void X11ScreenProbe::_collectPresses(bool read) {
  // Reading a press asks the server for the pointer and the pixel, and their answers may bring
  // further events: those are taken by the loop below, not by a nested one.
  if (!_connection || _inputOpcode < 0 || _collecting) return;
  _collecting = true;
  const Functions& xcb = *_functions;
  // One read of the connection at most; then what that and the answers below brought.
  bool first = read;
  while (xcb_generic_event_t* event = std::exchange(first, false)
                                          ? xcb.pollForEvent(_connection)
                                          : xcb.pollForQueuedEvent(_connection)) {
    int physical = 0;
    if ((event->response_type & 0x7F) == XCB_GE_GENERIC) {
      // The first 32 bytes are as they came; libxcb moves only what follows them.
      const auto* raw = reinterpret_cast<const xXIRawEvent*>(event);
      // Each press comes from the device itself and again from the master pointer it drives:
      // only the device's own counts.
      if (raw->extension == _inputOpcode && raw->evtype == XI_RawButtonPress &&
          raw->deviceid == raw->sourceid) {
        physical = static_cast<int>(raw->detail);
      }
    }
    std::free(event);
    if (physical == 0) continue;
    ++_requests;
    ++_roundTrips;
    Freed map(xcb.getPointerMappingReply(_connection, xcb.getPointerMapping(_connection), nullptr));
    std::vector<unsigned char> mapping;
    if (map) {
      const auto* bytes = reinterpret_cast<const unsigned char*>(map.value + 1);
      mapping.assign(bytes, bytes + map->map_len);
    }
    if (logicalButton(mapping, physical) != 1) continue;
    // The button state read before this press is no longer this sample's.
    _sampleButtons.reset();
    ScreenPress press;
    if (auto pointer = _queryPointer(true)) {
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
  if (_connection && _inputOpcode >= 0) {
    ++_requests;
    selectRawEvents(*_functions, _connection, static_cast<std::uint8_t>(_inputOpcode),
                    _screen->root, 0);
  }
  _inputOpcode = -1;
}

void X11ScreenProbe::dispose() {
  _stopWatching();
  _presses.clear();
  _sampleButtons.reset();
  _lastRead.reset();
  _lastWindow.reset();
  _pixelAhead.reset();
  if (!_connection) return;
  _functions->disconnect(_connection);
  _connection = nullptr;
  _screen.reset();
}

xcb_connection_t* X11ScreenProbe::_open() {
  if (_connection) return _connection;
  const Functions& xcb = *_functions;
  int screenNumber = 0;
  xcb_connection_t* c = xcb.connect(nullptr, &screenNumber);
  // A failed connection is an object too, in an error state.
  if (!c) return nullptr;
  if (xcb.hasError(c)) {
    xcb.disconnect(c);
    return nullptr;
  }
  const xcb_setup_t* setup = xcb.getSetup(c);
  xcb_screen_iterator_t screens = xcb.rootsIterator(setup);
  for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb.screenNext(&screens);
  if (screens.rem <= 0) {
    xcb.disconnect(c);
    return nullptr;
  }
  auto screen = std::make_unique<Screen>();
  screen->root = screens.data->root;
  screen->mostSignificantFirst = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
  const xcb_format_t* formats = xcb.pixmapFormats(setup);
  for (int i = 0; i < xcb.pixmapFormatsLength(setup); ++i) {
    if (formats[i].depth <= 32) screen->bitsPerPixel[formats[i].depth] = formats[i].bits_per_pixel;
  }
  for (auto depths = xcb.depthsIterator(screens.data); depths.rem > 0; xcb.depthNext(&depths)) {
    for (auto v = xcb.visualsIterator(depths.data); v.rem > 0; xcb.visualNext(&v)) {
      screen->visuals.push_back(
          {v.data->visual_id, v.data->red_mask, v.data->green_mask, v.data->blue_mask});
    }
  }
  _screen = std::move(screen);
  _connection = c;
  return c;
}

std::optional<X11ScreenProbe::Pointer> X11ScreenProbe::_queryPointer(bool pixelAhead) {
  xcb_connection_t* c = _open();
  if (!c) return std::nullopt;
  const Functions& xcb = *_functions;
  _pixelAhead.reset();
  const auto pointerCookie = xcb.queryPointer(c, _screen->root);
  ++_requests;
  // Sent before the first answer is awaited: all answers come in one read.
  const bool ahead = pixelAhead && _lastRead;
  const ScreenPoint last = _lastRead.value_or(ScreenPoint{});
  const std::optional<WindowPoint> lastWindow = _lastWindow;
  std::optional<xcb_translate_coordinates_cookie_t> placeCookie;
  std::optional<xcb_get_image_cookie_t> pixelCookie;
  if (ahead && _pixels == Pixels::kFromRoot) {
    pixelCookie = askPixel(xcb, c, _screen->root, last.x, last.y);
    ++_requests;
  } else if (ahead && lastWindow) {
    // From windows: the window read last, and where the point now lies in it (the window may
    // have moved under a resting pointer).
    placeCookie =
        xcb.translateCoordinates(c, _screen->root, lastWindow->window, static_cast<int16_t>(last.x),
                                 static_cast<int16_t>(last.y));
    pixelCookie = askPixel(xcb, c, lastWindow->window, lastWindow->at.x, lastWindow->at.y);
    _requests += 2;
  }
  ++_roundTrips;
  // Errors (a point off the screen, a window gone) are answers of nothing; libxcb drops them.
  Freed reply(xcb.queryPointerReply(c, pointerCookie, nullptr));
  bool samePlace = true;
  if (placeCookie) {
    Freed place(xcb.translateCoordinatesReply(c, *placeCookie, nullptr));
    samePlace = place && place->same_screen && lastWindow->at.x == place->dst_x &&
                lastWindow->at.y == place->dst_y;
  }
  std::optional<PickedColor> color;
  if (pixelCookie) color = _colorOf(xcb.getImageReply(c, *pixelCookie, nullptr));
  _collectPresses(false);
  // False when the pointer is on another screen than the default one.
  if (!reply || !reply->same_screen) return std::nullopt;
  const ScreenPoint position{reply->root_x, reply->root_y};
  // From windows, the one read last must still be the top-level window under the pointer.
  const bool sameWindow = !placeCookie || reply->child == lastWindow->window;
  if (pixelCookie && position == last && samePlace && sameWindow) {
    _pixelAhead = Pixel{position, color};
  }
  return Pointer{position, reply->mask};
}

}  // namespace dapplet
