#include "host/x11/x11_window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/src/x11/x11_engine_host.h"
#include "engine/src/x11/x11_run_loop.h"
#include "host/dpi.h"
#include "host/icon/window_icon.h"

namespace {

// Keys too: where the desktop keeps the focus on this window rather than on its content, they
// arrive here and are handed on.
constexpr long kEventMask =
    StructureNotifyMask | FocusChangeMask | PropertyChangeMask | KeyPressMask | KeyReleaseMask;

}  // namespace

X11Window::X11Window(Display* display, engine::x11::RunLoop& loop)
    : _display(display),
      _loop(loop),
      _wmProtocols(XInternAtom(display, "WM_PROTOCOLS", False)),
      _wmDeleteWindow(XInternAtom(display, "WM_DELETE_WINDOW", False)) {}

X11Window::~X11Window() { Teardown(); }

void X11Window::_setIcon(Window window) {
  // Format 32 means C longs on the client side, whatever their width.
  const std::vector<unsigned long> icon(ostrel_icon::kWindowIcon,
                                        ostrel_icon::kWindowIcon + ostrel_icon::kWindowIconLength);
  XChangeProperty(_display, window, XInternAtom(_display, "_NET_WM_ICON", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(icon.data()),
                  static_cast<int>(icon.size()));
}

bool X11Window::Open(const std::string& title, Point origin, Size size) {
  Teardown();
  // X has one DPI for all monitors, in the desktop's resources.
  const int dpi = engine::x11::monitorDpi(_display);
  const int x = ScaleForDpi(origin.x, dpi), y = ScaleForDpi(origin.y, dpi);
  const int width = ScaleForDpi(size.width, dpi), height = ScaleForDpi(size.height, dpi);

  XSetWindowAttributes attributes{};
  attributes.event_mask = kEventMask;
  attributes.background_pixel = BlackPixel(_display, DefaultScreen(_display));
  const Window window = XCreateWindow(
      _display, DefaultRootWindow(_display), x, y, static_cast<unsigned>(std::max(1, width)),
      static_cast<unsigned>(std::max(1, height)), 0, CopyFromParent, InputOutput, CopyFromParent,
      CWEventMask | CWBackPixel, &attributes);
  if (!window) return false;
  _windowHandle = window;
  _iconSet = false;

  // Title, class, and where it goes: the manager would otherwise place the window itself.
  XChangeProperty(_display, window, XInternAtom(_display, "_NET_WM_NAME", False),
                  XInternAtom(_display, "UTF8_STRING", False), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title.data()),
                  static_cast<int>(title.size()));
  XStoreName(_display, window, title.c_str());
  std::unique_ptr<XClassHint, int (*)(void*)> classHint(XAllocClassHint(), XFree);
  std::unique_ptr<XSizeHints, int (*)(void*)> sizeHints(XAllocSizeHints(), XFree);
  std::unique_ptr<XWMHints, int (*)(void*)> wmHints(XAllocWMHints(), XFree);
  if (!classHint || !sizeHints || !wmHints) {
    Teardown();
    return false;
  }
  classHint->res_name = const_cast<char*>("ostrel");
  classHint->res_class = const_cast<char*>("Ostrel");
  sizeHints->flags = USPosition | USSize;
  sizeHints->x = x;
  sizeHints->y = y;
  sizeHints->width = width;
  sizeHints->height = height;
  wmHints->flags = InputHint | StateHint;
  wmHints->input = True;
  wmHints->initial_state = NormalState;
  XSetWMProperties(_display, window, nullptr, nullptr, nullptr, 0, sizeHints.get(), wmHints.get(),
                   classHint.get());
  XSetWMProtocols(_display, window, &_wmDeleteWindow, 1);
  const long pid = getpid();
  XChangeProperty(_display, window, XInternAtom(_display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);

  ApplyTitleBarTheme();
  return OnWindowCreated();
}

bool X11Window::ShowNormal() {
  if (!_windowHandle) return false;
  XWindowAttributes attributes{};
  XGetWindowAttributes(_display, _windowHandle, &attributes);
  XMapRaised(_display, _windowHandle);
  XFlush(_display);
  return attributes.map_state == IsViewable;
}

void X11Window::Teardown() {
  OnWindowDestroyed();
  if (_windowHandle) {
    XDestroyWindow(_display, _windowHandle);
    XFlush(_display);
    _windowHandle = None;
    _contentHandle = None;
  }
}

void X11Window::AttachContent(Window content) {
  _contentHandle = content;
  const Size area = ClientArea();
  XReparentWindow(_display, content, _windowHandle, 0, 0);
  XResizeWindow(_display, content, static_cast<unsigned>(std::max(1, area.width)),
                static_cast<unsigned>(std::max(1, area.height)));
  XMapWindow(_display, content);
  // Focus can only go to a window on screen; a hidden one gets it when it is activated.
  XWindowAttributes attributes{};
  XGetWindowAttributes(_display, _windowHandle, &attributes);
  if (attributes.map_state == IsViewable) {
    XSetInputFocus(_display, content, RevertToParent, CurrentTime);
  }
}

X11Window::Size X11Window::ClientArea() const {
  XWindowAttributes attributes{};
  if (!_windowHandle || !XGetWindowAttributes(_display, _windowHandle, &attributes)) return {0, 0};
  return {attributes.width, attributes.height};
}

void X11Window::ApplyTitleBarTheme() { ApplyTitleBarTheme(engine::x11::desktopPrefersDark()); }

void X11Window::ApplyTitleBarTheme(bool dark) {
  if (!_windowHandle) return;
  // The property by which X11 desktops choose the dark variant of a window's frame; without it
  // the frame is light again.
  const Atom variant = XInternAtom(_display, "_GTK_THEME_VARIANT", False);
  if (dark) {
    const char value[] = "dark";
    XChangeProperty(_display, _windowHandle, variant, XInternAtom(_display, "UTF8_STRING", False),
                    8, PropModeReplace, reinterpret_cast<const unsigned char*>(value),
                    sizeof value - 1);
  } else {
    XDeleteProperty(_display, _windowHandle, variant);
  }
  XFlush(_display);
}

void X11Window::_close() {
  // The content and the engine behind it go first, while their windows still exist.
  Teardown();
  if (_exitOnClose) _loop.quit();
}

void X11Window::HandleEvent(XEvent& event) {
  if (!_windowHandle || event.xany.window != _windowHandle) return;
  switch (event.type) {
    case ClientMessage:
      if (event.xclient.message_type == _wmProtocols &&
          static_cast<Atom>(event.xclient.data.l[0]) == _wmDeleteWindow) {
        _close();
      }
      break;
    case MapNotify:
      // Sent once the window is on screen: its sizes up to 256 pixels are more to send than all
      // the requests before the first frame, and the desktop shows the icon as soon as it comes.
      if (!_iconSet) {
        _iconSet = true;
        _setIcon(_windowHandle);
        XFlush(_display);
      }
      break;
    case DestroyNotify:
      // Destroyed by someone else (the window manager killing it, a tool).
      _windowHandle = None;
      _contentHandle = None;
      _close();
      break;
    case ConfigureNotify:
      if (_contentHandle) {
        XResizeWindow(_display, _contentHandle,
                      static_cast<unsigned>(std::max(1, event.xconfigure.width)),
                      static_cast<unsigned>(std::max(1, event.xconfigure.height)));
      }
      break;
    case FocusIn: {
      // Focus on the window itself: the manager activated it, or focused it while the content
      // had the focus. Hand the keys on to the content. A desktop that keeps the focus on the
      // windows it manages (XWayland's compositor) takes it back from the content at once: handing
      // it on again each time would be an endless exchange of focus events. Once that is seen a
      // few times in a row (a manager may refocus once or twice while it activates the window),
      // the focus stays here until the next activation, and keys reaching the window are handed
      // on instead.
      if (!_contentHandle || event.xfocus.mode == NotifyGrab) break;
      const int detail = event.xfocus.detail;
      const bool activated = detail == NotifyAncestor || detail == NotifyNonlinear;
      const bool backFromContent = detail == NotifyInferior;
      const auto now = std::chrono::steady_clock::now();
      if (activated) {
        _quickReturns = 0;
        _focusStaysHere = false;
      } else if (backFromContent) {
        _quickReturns =
            now - _focusHandedOn < std::chrono::milliseconds(250) ? _quickReturns + 1 : 0;
        if (_quickReturns >= 3) _focusStaysHere = true;
      }
      if ((activated || backFromContent) && !_focusStaysHere) {
        XSetInputFocus(_display, _contentHandle, RevertToParent, CurrentTime);
        _focusHandedOn = now;
      }
      break;
    }
    default:
      break;
  }
}
