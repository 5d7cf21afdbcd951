#include "plugins/window/x11/window_plugin.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "plugins/screen_info/x11/monitors.h"
#include "plugins/window/window_placement.h"

namespace plugins::x11 {

namespace {

// How long to wait for the window manager to say how wide its frame will be, so that a window
// is centred with its frame. A manager that offers to tell answers in a round trip.
constexpr int kFrameExtentsWaitMs = 200;

// X refuses windows of no size.
int scaled(double logical, double scale) { return std::max(1, ToPhysical(logical, scale)); }

std::vector<Atom> atomList(::Display* display, Window window, Atom property) {
  std::vector<Atom> atoms;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, property, 0, 1024, False, XA_ATOM, &type, &format, &count,
                         &after, &data) == Success &&
      data) {
    if (type == XA_ATOM && format == 32) {
      const Atom* list = reinterpret_cast<const Atom*>(data);
      atoms.assign(list, list + count);
    }
    XFree(data);
  }
  return atoms;
}

struct PropertyWait {
  Window window;
  Atom property;
};

Bool isPropertyChange(::Display*, XEvent* event, XPointer argument) {
  const auto* wait = reinterpret_cast<const PropertyWait*>(argument);
  return event->type == PropertyNotify && event->xproperty.window == wait->window &&
         event->xproperty.atom == wait->property;
}

}  // namespace

WindowPlugin::WindowPlugin(engine::x11::X11PluginRegistrar& registrar)
    : _registrar(registrar), _display(registrar.display()) {}

Atom WindowPlugin::_atom(const char* name) { return XInternAtom(_display, name, False); }

std::optional<std::string> WindowPlugin::unavailable() {
  if (_registrar.topLevelWindow() != None) return std::nullopt;
  return "the view has no top-level window";
}

void WindowPlugin::show(std::function<void()> shown) {
  const Window window = _registrar.topLevelWindow();
  _registrar.afterFirstFrame([this, window, shown = std::move(shown)] {
    XMapRaised(_display, window);
    XFlush(_display);
    shown();
  });
}

void WindowPlugin::setKeepAbove(bool above) {
  _setState(_registrar.topLevelWindow(), "_NET_WM_STATE_ABOVE", above);
  XFlush(_display);
}

void WindowPlugin::leave() {
  XDestroyWindow(_display, _registrar.topLevelWindow());
  XFlush(_display);
}

std::optional<std::string> WindowPlugin::applyOptions(const WindowOptions& options) {
  const Window window = _registrar.topLevelWindow();
  if (window == None) return "the view has no top-level window";
  const double scale = _registrar.scale();

  if (options.title) _setTitle(window, *options.title);
  if (options.titleBarStyle) _setDecorated(window, *options.titleBarStyle != "hidden");
  if (options.skipTaskbar) _setState(window, "_NET_WM_STATE_SKIP_TASKBAR", *options.skipTaskbar);
  if (options.keepAbove) _setState(window, "_NET_WM_STATE_ABOVE", *options.keepAbove);
  // A see-through background has nothing to show on X11 without a compositor; an opaque one is
  // what the window shows before the first frame.
  if (options.backgroundArgb && (*options.backgroundArgb >> 24) == 0xFF) {
    XSetWindowBackground(_display, window, *options.backgroundArgb & 0xFFFFFF);
  }
  _setSizeHints(window, options);

  Window root = None;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  XGetGeometry(_display, window, &root, &x, &y, &width, &height, &border, &depth);
  if (options.size) {
    width = static_cast<unsigned>(scaled(options.size->width, scale));
    height = static_cast<unsigned>(scaled(options.size->height, scale));
    XResizeWindow(_display, window, width, height);
    _registrar.resizeView(static_cast<int>(width), static_cast<int>(height));
  }
  if (options.center) _center(window, static_cast<int>(width), static_cast<int>(height));
  if (options.fullScreen) _setState(window, "_NET_WM_STATE_FULLSCREEN", *options.fullScreen);
  XFlush(_display);
  return std::nullopt;
}

void WindowPlugin::_setTitle(Window window, const std::string& title) {
  XChangeProperty(_display, window, _atom("_NET_WM_NAME"), _atom("UTF8_STRING"), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title.data()),
                  static_cast<int>(title.size()));
  // The old property too, for managers and tools that read only it: STRING when the title fits
  // Latin-1, else compound text.
  XTextProperty text{};
  char* list[] = {const_cast<char*>(title.c_str())};
  if (Xutf8TextListToTextProperty(_display, list, 1, XStdICCTextStyle, &text) >= Success) {
    XSetWMName(_display, window, &text);
    XFree(text.value);
  }
}

void WindowPlugin::_setSizeHints(Window window, const WindowOptions& options) {
  std::unique_ptr<XSizeHints, int (*)(void*)> hints(XAllocSizeHints(), XFree);
  if (!hints) return;
  long supplied = 0;
  if (!XGetWMNormalHints(_display, window, hints.get(), &supplied)) hints->flags = 0;
  const double scale = _registrar.scale();
  if (options.minimumSize) {
    hints->flags |= PMinSize;
    hints->min_width = scaled(options.minimumSize->width, scale);
    hints->min_height = scaled(options.minimumSize->height, scale);
  }
  if (options.maximumSize) {
    hints->flags |= PMaxSize;
    hints->max_width = scaled(options.maximumSize->width, scale);
    hints->max_height = scaled(options.maximumSize->height, scale);
  }
  if (options.size) {
    hints->flags |= PSize;
    hints->width = scaled(options.size->width, scale);
    hints->height = scaled(options.size->height, scale);
  }
  // A window placed by the program keeps its place when the manager takes it on.
  if (options.center) hints->flags |= PPosition;
  XSetWMNormalHints(_display, window, hints.get());
}

bool WindowPlugin::_frameExtents(Window window, long extents[4]) {
  const Atom property = _atom("_NET_FRAME_EXTENTS");
  auto read = [&] {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(_display, window, property, 0, 4, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        data) {
      if (type == XA_CARDINAL && format == 32 && count == 4) {
        const long* values = reinterpret_cast<const long*>(data);
        std::copy(values, values + 4, extents);
        found = true;
      }
      XFree(data);
    }
    return found;
  };
  if (read()) return true;
  // Before the manager has framed the window it can tell the frame's size on request.
  const auto supported = atomList(_display, DefaultRootWindow(_display), _atom("_NET_SUPPORTED"));
  if (std::find(supported.begin(), supported.end(), _atom("_NET_REQUEST_FRAME_EXTENTS")) ==
      supported.end()) {
    return false;
  }
  XWindowAttributes attributes{};
  XGetWindowAttributes(_display, window, &attributes);
  XSelectInput(_display, window, attributes.your_event_mask | PropertyChangeMask);
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = window;
  request.xclient.message_type = _atom("_NET_REQUEST_FRAME_EXTENTS");
  request.xclient.format = 32;
  XSendEvent(_display, DefaultRootWindow(_display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &request);
  XFlush(_display);
  PropertyWait wait{window, property};
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kFrameExtentsWaitMs);
  for (;;) {
    XEvent event;
    if (XCheckIfEvent(_display, &event, isPropertyChange, reinterpret_cast<XPointer>(&wait))) {
      return read();
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) return false;
    pollfd connection{ConnectionNumber(_display), POLLIN, 0};
    poll(&connection, 1, static_cast<int>(left));
  }
}

void WindowPlugin::_center(Window window, int width, int height) {
  Window child = None;
  int x = 0, y = 0;
  XTranslateCoordinates(_display, window, DefaultRootWindow(_display), 0, 0, &x, &y, &child);
  const auto displays = queryDisplays(_display, _registrar.scale());
  const auto monitor = displayNearest(displays, x + width / 2, y + height / 2);
  if (!monitor) return;
  long extents[4] = {0, 0, 0, 0};  // left, right, top, bottom
  _frameExtents(window, extents);
  const ScreenRect& area = monitor->workArea;
  const PixelRect outer = CenteredIn({area.x, area.y, area.width, area.height},
                                     width + static_cast<int>(extents[0] + extents[1]),
                                     height + static_cast<int>(extents[2] + extents[3]));
  // With the default gravity the position asked for is where the frame's top left goes.
  XMoveWindow(_display, window, outer.x, outer.y);
}

bool WindowPlugin::_managed(Window window) {
  const Atom wmState = _atom("WM_STATE");
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(_display, window, wmState, 0, 2, False, wmState, &type, &format, &count,
                         &after, &data) != Success) {
    return false;
  }
  // WithdrawnState (0) means the manager has let go of the window again.
  const bool result = data && type == wmState && count >= 1 && reinterpret_cast<long*>(data)[0];
  if (data) XFree(data);
  return result;
}

void WindowPlugin::_setState(Window window, const char* state, bool on) {
  const Atom netWmState = _atom("_NET_WM_STATE");
  const Atom value = _atom(state);
  if (_managed(window)) {
    // A managed window asks the manager, who owns the property now.
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = netWmState;
    message.xclient.format = 32;
    message.xclient.data.l[0] = on ? 1 : 0;  // _NET_WM_STATE_ADD or _REMOVE
    message.xclient.data.l[1] = static_cast<long>(value);
    message.xclient.data.l[3] = 1;  // from an application
    XSendEvent(_display, DefaultRootWindow(_display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &message);
    return;
  }
  // Before the manager takes the window on, the property itself says how to start.
  std::vector<Atom> states = atomList(_display, window, netWmState);
  std::erase(states, value);
  if (on) states.push_back(value);
  XChangeProperty(_display, window, netWmState, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(states.data()),
                  static_cast<int>(states.size()));
}

void WindowPlugin::_setDecorated(Window window, bool decorated) {
  const Atom motifHints = _atom("_MOTIF_WM_HINTS");
  if (decorated) {
    XDeleteProperty(_display, window, motifHints);
    return;
  }
  // flags (decorations given), functions, decorations (none), input mode, status
  const long hints[5] = {2, 0, 0, 0, 0};
  XChangeProperty(_display, window, motifHints, motifHints, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(hints), 5);
}

Time WindowPlugin::_serverTime(Window window) {
  XWindowAttributes attributes{};
  XGetWindowAttributes(_display, window, &attributes);
  XSelectInput(_display, window, attributes.your_event_mask | PropertyChangeMask);
  PropertyWait wait{window, _atom("_OSTREL_TIMESTAMP")};
  XChangeProperty(_display, window, wait.property, XA_STRING, 8, PropModeAppend, nullptr, 0);
  XEvent event;
  XIfEvent(_display, &event, isPropertyChange, reinterpret_cast<XPointer>(&wait));
  return event.xproperty.time;
}

void WindowPlugin::focus() { _focusWindow(_registrar.topLevelWindow()); }

void WindowPlugin::_focusWindow(Window window) {
  if (!_managed(window)) {
    // Shown a moment ago and not yet taken on by the manager: asking now would be ignored.
    _focusWhenManaged = window;
    XWindowAttributes attributes{};
    XGetWindowAttributes(_display, window, &attributes);
    XSelectInput(_display, window, attributes.your_event_mask | PropertyChangeMask);
    return;
  }
  _focusWhenManaged = None;
  _askToActivate(window, _serverTime(window));
}

bool WindowPlugin::claimSingleInstance(const std::string& id) {
  const Window window = _registrar.topLevelWindow();
  // A selection per application and display, owned by the running copy's top-level window: it
  // names that window, and it goes away with the window, so a crashed copy leaves nothing behind.
  const Atom selection = _atom(("_KORVEL_INSTANCE_" + id).c_str());
  const Time now = _serverTime(window);
  // Looked at and taken in one step, so two copies started together cannot both take it.
  XGrabServer(_display);
  const Window owner = XGetSelectionOwner(_display, selection);
  if (owner == None) XSetSelectionOwner(_display, selection, window, now);
  XUngrabServer(_display);
  if (owner == None) {
    XFlush(_display);
    return true;
  }
  // The running copy raises itself: a window manager listens to a window's own program more
  // readily than to a stranger's, and the copy knows whether its window is shown yet.
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = owner;
  message.xclient.message_type = _atom("_KORVEL_ACTIVATE");
  message.xclient.format = 32;
  message.xclient.data.l[0] = static_cast<long>(now);
  XSendEvent(_display, owner, False, NoEventMask, &message);
  XFlush(_display);
  return false;
}

void WindowPlugin::_askToActivate(Window window, Time time) {
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = window;
  message.xclient.message_type = _atom("_NET_ACTIVE_WINDOW");
  message.xclient.format = 32;
  message.xclient.data.l[0] = 1;  // from an application
  message.xclient.data.l[1] = static_cast<long>(time);
  XSendEvent(_display, DefaultRootWindow(_display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &message);
  XFlush(_display);
}

void WindowPlugin::_activate(Window window, Time time) {
  XWindowAttributes attributes{};
  XGetWindowAttributes(_display, window, &attributes);
  // Still starting: it shows itself, with focus, at its first frame.
  if (attributes.map_state == IsUnmapped && !_managed(window)) return;
  if (!_managed(window)) {
    XMapRaised(_display, window);
    XSetInputFocus(_display, window, RevertToParent, CurrentTime);
    XFlush(_display);
    return;
  }
  // Mapping a minimised window asks the window manager to restore it; the active-window request
  // then raises it and gives it the focus.
  XMapRaised(_display, window);
  _askToActivate(window, time);
}

bool WindowPlugin::onEvent(XEvent& event) {
  if (event.type == ClientMessage && event.xclient.message_type == _atom("_KORVEL_ACTIVATE")) {
    const Window window = _registrar.topLevelWindow();
    if (window != None && event.xclient.window == window) {
      _activate(window, static_cast<Time>(event.xclient.data.l[0]));
      return true;
    }
  }
  if (_focusWhenManaged != None && event.type == PropertyNotify &&
      event.xproperty.window == _focusWhenManaged && event.xproperty.atom == _atom("WM_STATE") &&
      _managed(_focusWhenManaged)) {
    _focusWindow(_focusWhenManaged);
  }
  return false;  // others may want to see it too
}

void registerWindowPlugin(engine::x11::X11PluginRegistrar& registrar) {
  auto plugin = std::make_shared<WindowPlugin>(registrar);
  WindowPlugin* p = plugin.get();
  registrar.channels().setHandler(kWindowChannel,
                                  [p](const std::string& method, const std::string& arguments,
                                      const engine::ChannelRegistry::Reply& reply) {
                                    HandleWindowRequest(*p, method, arguments, reply);
                                  });
  registrar.addEventFilter([p](XEvent& event) { return p->onEvent(event); });
  registrar.keep(std::move(plugin));
}

}  // namespace plugins::x11
