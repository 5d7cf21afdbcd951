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
    : display_(display),
      loop_(loop),
      wmProtocols_(XInternAtom(display, "WM_PROTOCOLS", False)),
      wmDeleteWindow_(XInternAtom(display, "WM_DELETE_WINDOW", False)) {}

X11Window::~X11Window() { Teardown(); }

void X11Window::SetIcon(Window window) {
  // Format 32 means C longs on the client side, whatever their width.
  const std::vector<unsigned long> icon(ostrel_icon::kWindowIcon,
                                        ostrel_icon::kWindowIcon + ostrel_icon::kWindowIconLength);
  XChangeProperty(display_, window, XInternAtom(display_, "_NET_WM_ICON", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(icon.data()),
                  static_cast<int>(icon.size()));
}

bool X11Window::Open(const std::string& title, Point origin, Size size) {
  Teardown();
  // X has one DPI for all monitors, in the desktop's resources.
  const int dpi = engine::x11::monitorDpi(display_);
  const int x = ScaleForDpi(origin.x, dpi), y = ScaleForDpi(origin.y, dpi);
  const int width = ScaleForDpi(size.width, dpi), height = ScaleForDpi(size.height, dpi);

  XSetWindowAttributes attributes{};
  attributes.event_mask = kEventMask;
  attributes.background_pixel = BlackPixel(display_, DefaultScreen(display_));
  const Window window = XCreateWindow(
      display_, DefaultRootWindow(display_), x, y, static_cast<unsigned>(std::max(1, width)),
      static_cast<unsigned>(std::max(1, height)), 0, CopyFromParent, InputOutput, CopyFromParent,
      CWEventMask | CWBackPixel, &attributes);
  if (!window) return false;
  windowHandle_ = window;

  // Title, class, and where it goes: the manager would otherwise place the window itself.
  XChangeProperty(display_, window, XInternAtom(display_, "_NET_WM_NAME", False),
                  XInternAtom(display_, "UTF8_STRING", False), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title.data()),
                  static_cast<int>(title.size()));
  XStoreName(display_, window, title.c_str());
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
  XSetWMProperties(display_, window, nullptr, nullptr, nullptr, 0, sizeHints.get(), wmHints.get(),
                   classHint.get());
  XSetWMProtocols(display_, window, &wmDeleteWindow_, 1);
  const long pid = getpid();
  XChangeProperty(display_, window, XInternAtom(display_, "_NET_WM_PID", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);

  SetIcon(window);

  ApplyTitleBarTheme();
  return OnWindowCreated();
}

bool X11Window::ShowNormal() {
  if (!windowHandle_) return false;
  XWindowAttributes attributes{};
  XGetWindowAttributes(display_, windowHandle_, &attributes);
  XMapRaised(display_, windowHandle_);
  XFlush(display_);
  return attributes.map_state == IsViewable;
}

void X11Window::Teardown() {
  OnWindowDestroyed();
  if (windowHandle_) {
    XDestroyWindow(display_, windowHandle_);
    XFlush(display_);
    windowHandle_ = None;
    contentHandle_ = None;
  }
}

void X11Window::AttachContent(Window content) {
  contentHandle_ = content;
  const Size area = ClientArea();
  XReparentWindow(display_, content, windowHandle_, 0, 0);
  XResizeWindow(display_, content, static_cast<unsigned>(std::max(1, area.width)),
                static_cast<unsigned>(std::max(1, area.height)));
  XMapWindow(display_, content);
  // Focus can only go to a window on screen; a hidden one gets it when it is activated.
  XWindowAttributes attributes{};
  XGetWindowAttributes(display_, windowHandle_, &attributes);
  if (attributes.map_state == IsViewable) {
    XSetInputFocus(display_, content, RevertToParent, CurrentTime);
  }
}

X11Window::Size X11Window::ClientArea() const {
  XWindowAttributes attributes{};
  if (!windowHandle_ || !XGetWindowAttributes(display_, windowHandle_, &attributes)) return {0, 0};
  return {attributes.width, attributes.height};
}

void X11Window::ApplyTitleBarTheme() { ApplyTitleBarTheme(engine::x11::desktopPrefersDark()); }

void X11Window::ApplyTitleBarTheme(bool dark) {
  if (!windowHandle_) return;
  // The property by which X11 desktops choose the dark variant of a window's frame; without it
  // the frame is light again.
  const Atom variant = XInternAtom(display_, "_GTK_THEME_VARIANT", False);
  if (dark) {
    const char value[] = "dark";
    XChangeProperty(display_, windowHandle_, variant, XInternAtom(display_, "UTF8_STRING", False),
                    8, PropModeReplace, reinterpret_cast<const unsigned char*>(value),
                    sizeof value - 1);
  } else {
    XDeleteProperty(display_, windowHandle_, variant);
  }
  XFlush(display_);
}

void X11Window::Close() {
  // The content and the engine behind it go first, while their windows still exist.
  Teardown();
  if (exitOnClose_) loop_.quit();
}

void X11Window::HandleEvent(XEvent& event) {
  if (!windowHandle_ || event.xany.window != windowHandle_) return;
  switch (event.type) {
    case ClientMessage:
      if (event.xclient.message_type == wmProtocols_ &&
          static_cast<Atom>(event.xclient.data.l[0]) == wmDeleteWindow_) {
        Close();
      }
      break;
    case DestroyNotify:
      // Destroyed by someone else (the window manager killing it, a tool).
      windowHandle_ = None;
      contentHandle_ = None;
      Close();
      break;
    case ConfigureNotify:
      if (contentHandle_) {
        XResizeWindow(display_, contentHandle_,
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
      if (!contentHandle_ || event.xfocus.mode == NotifyGrab) break;
      const int detail = event.xfocus.detail;
      const bool activated = detail == NotifyAncestor || detail == NotifyNonlinear;
      const bool backFromContent = detail == NotifyInferior;
      const auto now = std::chrono::steady_clock::now();
      if (activated) {
        quickReturns_ = 0;
        focusStaysHere_ = false;
      } else if (backFromContent) {
        quickReturns_ =
            now - focusHandedOn_ < std::chrono::milliseconds(250) ? quickReturns_ + 1 : 0;
        if (quickReturns_ >= 3) focusStaysHere_ = true;
      }
      if ((activated || backFromContent) && !focusStaysHere_) {
        XSetInputFocus(display_, contentHandle_, RevertToParent, CurrentTime);
        focusHandedOn_ = now;
      }
      break;
    }
    default:
      break;
  }
}
