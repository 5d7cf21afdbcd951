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
    : registrar_(registrar), display_(registrar.display()) {}

Atom WindowPlugin::atom(const char* name) { return XInternAtom(display_, name, False); }

std::optional<std::string> WindowPlugin::unavailable() {
  if (registrar_.topLevelWindow() != None) return std::nullopt;
  return "the view has no top-level window";
}

void WindowPlugin::show(std::function<void()> shown) {
  const Window window = registrar_.topLevelWindow();
  registrar_.afterFirstFrame([this, window, shown = std::move(shown)] {
    XMapRaised(display_, window);
    XFlush(display_);
    shown();
  });
}

void WindowPlugin::setKeepAbove(bool above) {
  setState(registrar_.topLevelWindow(), "_NET_WM_STATE_ABOVE", above);
  XFlush(display_);
}

void WindowPlugin::leave() {
  XDestroyWindow(display_, registrar_.topLevelWindow());
  XFlush(display_);
}

std::optional<std::string> WindowPlugin::applyOptions(const WindowOptions& options) {
  const Window window = registrar_.topLevelWindow();
  if (window == None) return "the view has no top-level window";
  const double scale = registrar_.scale();

  if (options.title) setTitle(window, *options.title);
  if (options.titleBarStyle) setDecorated(window, *options.titleBarStyle != "hidden");
  if (options.skipTaskbar) setState(window, "_NET_WM_STATE_SKIP_TASKBAR", *options.skipTaskbar);
  if (options.keepAbove) setState(window, "_NET_WM_STATE_ABOVE", *options.keepAbove);
  // A see-through background has nothing to show on X11 without a compositor; an opaque one is
  // what the window shows before the first frame.
  if (options.backgroundArgb && (*options.backgroundArgb >> 24) == 0xFF) {
    XSetWindowBackground(display_, window, *options.backgroundArgb & 0xFFFFFF);
  }
  setSizeHints(window, options);

  Window root = None;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  XGetGeometry(display_, window, &root, &x, &y, &width, &height, &border, &depth);
  if (options.size) {
    width = static_cast<unsigned>(scaled(options.size->width, scale));
    height = static_cast<unsigned>(scaled(options.size->height, scale));
    XResizeWindow(display_, window, width, height);
  }
  if (options.center) center(window, static_cast<int>(width), static_cast<int>(height));
  if (options.fullScreen) setState(window, "_NET_WM_STATE_FULLSCREEN", *options.fullScreen);
  XFlush(display_);
  return std::nullopt;
}

void WindowPlugin::setTitle(Window window, const std::string& title) {
  XChangeProperty(display_, window, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title.data()),
                  static_cast<int>(title.size()));
  // The old property too, for managers and tools that read only it: STRING when the title fits
  // Latin-1, else compound text.
  XTextProperty text{};
  char* list[] = {const_cast<char*>(title.c_str())};
  if (Xutf8TextListToTextProperty(display_, list, 1, XStdICCTextStyle, &text) >= Success) {
    XSetWMName(display_, window, &text);
    XFree(text.value);
  }
}

void WindowPlugin::setSizeHints(Window window, const WindowOptions& options) {
  std::unique_ptr<XSizeHints, int (*)(void*)> hints(XAllocSizeHints(), XFree);
  if (!hints) return;
  long supplied = 0;
  if (!XGetWMNormalHints(display_, window, hints.get(), &supplied)) hints->flags = 0;
  const double scale = registrar_.scale();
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
  XSetWMNormalHints(display_, window, hints.get());
}

bool WindowPlugin::frameExtents(Window window, long extents[4]) {
  const Atom property = atom("_NET_FRAME_EXTENTS");
  auto read = [&] {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(display_, window, property, 0, 4, False, XA_CARDINAL, &type, &format,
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
  const auto supported = atomList(display_, DefaultRootWindow(display_), atom("_NET_SUPPORTED"));
  if (std::find(supported.begin(), supported.end(), atom("_NET_REQUEST_FRAME_EXTENTS")) ==
      supported.end()) {
    return false;
  }
  XWindowAttributes attributes{};
  XGetWindowAttributes(display_, window, &attributes);
  XSelectInput(display_, window, attributes.your_event_mask | PropertyChangeMask);
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = window;
  request.xclient.message_type = atom("_NET_REQUEST_FRAME_EXTENTS");
  request.xclient.format = 32;
  XSendEvent(display_, DefaultRootWindow(display_), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &request);
  XFlush(display_);
  PropertyWait wait{window, property};
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kFrameExtentsWaitMs);
  for (;;) {
    XEvent event;
    if (XCheckIfEvent(display_, &event, isPropertyChange, reinterpret_cast<XPointer>(&wait))) {
      return read();
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) return false;
    pollfd connection{ConnectionNumber(display_), POLLIN, 0};
    poll(&connection, 1, static_cast<int>(left));
  }
}

void WindowPlugin::center(Window window, int width, int height) {
  Window child = None;
  int x = 0, y = 0;
  XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
  const auto displays = queryDisplays(display_, registrar_.scale());
  const auto monitor = displayNearest(displays, x + width / 2, y + height / 2);
  if (!monitor) return;
  long extents[4] = {0, 0, 0, 0};  // left, right, top, bottom
  frameExtents(window, extents);
  const ScreenRect& area = monitor->workArea;
  const PixelRect outer = CenteredIn({area.x, area.y, area.width, area.height},
                                     width + static_cast<int>(extents[0] + extents[1]),
                                     height + static_cast<int>(extents[2] + extents[3]));
  // With the default gravity the position asked for is where the frame's top left goes.
  XMoveWindow(display_, window, outer.x, outer.y);
}

bool WindowPlugin::managed(Window window) {
  const Atom wmState = atom("WM_STATE");
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display_, window, wmState, 0, 2, False, wmState, &type, &format, &count,
                         &after, &data) != Success) {
    return false;
  }
  // WithdrawnState (0) means the manager has let go of the window again.
  const bool result = data && type == wmState && count >= 1 && reinterpret_cast<long*>(data)[0];
  if (data) XFree(data);
  return result;
}

void WindowPlugin::setState(Window window, const char* state, bool on) {
  const Atom netWmState = atom("_NET_WM_STATE");
  const Atom value = atom(state);
  if (managed(window)) {
    // A managed window asks the manager, who owns the property now.
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = netWmState;
    message.xclient.format = 32;
    message.xclient.data.l[0] = on ? 1 : 0;  // _NET_WM_STATE_ADD or _REMOVE
    message.xclient.data.l[1] = static_cast<long>(value);
    message.xclient.data.l[3] = 1;  // from an application
    XSendEvent(display_, DefaultRootWindow(display_), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &message);
    return;
  }
  // Before the manager takes the window on, the property itself says how to start.
  std::vector<Atom> states = atomList(display_, window, netWmState);
  std::erase(states, value);
  if (on) states.push_back(value);
  XChangeProperty(display_, window, netWmState, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(states.data()),
                  static_cast<int>(states.size()));
}

void WindowPlugin::setDecorated(Window window, bool decorated) {
  const Atom motifHints = atom("_MOTIF_WM_HINTS");
  if (decorated) {
    XDeleteProperty(display_, window, motifHints);
    return;
  }
  // flags (decorations given), functions, decorations (none), input mode, status
  const long hints[5] = {2, 0, 0, 0, 0};
  XChangeProperty(display_, window, motifHints, motifHints, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(hints), 5);
}

Time WindowPlugin::serverTime(Window window) {
  XWindowAttributes attributes{};
  XGetWindowAttributes(display_, window, &attributes);
  XSelectInput(display_, window, attributes.your_event_mask | PropertyChangeMask);
  PropertyWait wait{window, atom("_OSTREL_TIMESTAMP")};
  XChangeProperty(display_, window, wait.property, XA_STRING, 8, PropModeAppend, nullptr, 0);
  XEvent event;
  XIfEvent(display_, &event, isPropertyChange, reinterpret_cast<XPointer>(&wait));
  return event.xproperty.time;
}

void WindowPlugin::focus() { focusWindow(registrar_.topLevelWindow()); }

void WindowPlugin::focusWindow(Window window) {
  if (!managed(window)) {
    // Shown a moment ago and not yet taken on by the manager: asking now would be ignored.
    focusWhenManaged_ = window;
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, window, &attributes);
    XSelectInput(display_, window, attributes.your_event_mask | PropertyChangeMask);
    return;
  }
  focusWhenManaged_ = None;
  askToActivate(window, serverTime(window));
}

bool WindowPlugin::claimSingleInstance(const std::string& id) {
  const Window window = registrar_.topLevelWindow();
  // A selection per application and display, owned by the running copy's top-level window: it
  // names that window, and it goes away with the window, so a crashed copy leaves nothing behind.
  const Atom selection = atom(("_KORVEL_INSTANCE_" + id).c_str());
  const Time now = serverTime(window);
  // Looked at and taken in one step, so two copies started together cannot both take it.
  XGrabServer(display_);
  const Window owner = XGetSelectionOwner(display_, selection);
  if (owner == None) XSetSelectionOwner(display_, selection, window, now);
  XUngrabServer(display_);
  if (owner == None) {
    XFlush(display_);
    return true;
  }
  // The running copy raises itself: a window manager listens to a window's own program more
  // readily than to a stranger's, and the copy knows whether its window is shown yet.
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = owner;
  message.xclient.message_type = atom("_KORVEL_ACTIVATE");
  message.xclient.format = 32;
  message.xclient.data.l[0] = static_cast<long>(now);
  XSendEvent(display_, owner, False, NoEventMask, &message);
  XFlush(display_);
  return false;
}

void WindowPlugin::askToActivate(Window window, Time time) {
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = window;
  message.xclient.message_type = atom("_NET_ACTIVE_WINDOW");
  message.xclient.format = 32;
  message.xclient.data.l[0] = 1;  // from an application
  message.xclient.data.l[1] = static_cast<long>(time);
  XSendEvent(display_, DefaultRootWindow(display_), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &message);
  XFlush(display_);
}

void WindowPlugin::activate(Window window, Time time) {
  XWindowAttributes attributes{};
  XGetWindowAttributes(display_, window, &attributes);
  // Still starting: it shows itself, with focus, at its first frame.
  if (attributes.map_state == IsUnmapped && !managed(window)) return;
  if (!managed(window)) {
    XMapRaised(display_, window);
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    XFlush(display_);
    return;
  }
  // Mapping a minimised window asks the window manager to restore it; the active-window request
  // then raises it and gives it the focus.
  XMapRaised(display_, window);
  askToActivate(window, time);
}

bool WindowPlugin::onEvent(XEvent& event) {
  if (event.type == ClientMessage && event.xclient.message_type == atom("_KORVEL_ACTIVATE")) {
    const Window window = registrar_.topLevelWindow();
    if (window != None && event.xclient.window == window) {
      activate(window, static_cast<Time>(event.xclient.data.l[0]));
      return true;
    }
  }
  if (focusWhenManaged_ != None && event.type == PropertyNotify &&
      event.xproperty.window == focusWhenManaged_ && event.xproperty.atom == atom("WM_STATE") &&
      managed(focusWhenManaged_)) {
    focusWindow(focusWhenManaged_);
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
