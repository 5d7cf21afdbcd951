#pragma once

#include <X11/Xlib.h>

#include <string>

#include "engine/src/runtime/channels.h"
#include "engine/src/x11/x11_engine_host.h"
#include "plugins/window_manager/window_options.h"

namespace plugins::x11 {

// The native side of window management on X11: the application's requests for the top-level
// window that holds the view, carried out through the window manager's conventions (EWMH).
class WindowManagerPlugin {
 public:
  explicit WindowManagerPlugin(engine::x11::X11PluginRegistrar& registrar);

  void handle(const std::string& method, const std::string& arguments,
              const engine::ChannelRegistry::Reply& reply);
  // Applies every set option to the window; the error, if any, else empty.
  std::string apply(const WindowOptions& options);
  // Watches for the window manager taking the window on, to give a focus asked for earlier, and
  // for another copy of the application asking this one to come forward.
  bool onEvent(XEvent& event);

 private:
  void setTitle(Window window, const std::string& title);
  void setSizeHints(Window window, const WindowOptions& options);
  void center(Window window, int width, int height);
  void setState(Window window, const char* state, bool on);
  void setDecorated(Window window, bool decorated);
  void show(Window window);
  void focus(Window window);
  // True when this is the only copy; else the running copy is asked to come to the front.
  bool claimSingleInstance(Window window, const std::string& id);
  // Brought forward at another copy's request: restored if minimised, raised and focused.
  void activate(Window window, Time time);
  // The window manager's active-window request, as from an application.
  void askToActivate(Window window, Time time);
  bool managed(Window window);
  // The frame the window manager draws around the window: left, right, top, bottom.
  bool frameExtents(Window window, long extents[4]);
  Time serverTime(Window window);
  Atom atom(const char* name);

  engine::x11::X11PluginRegistrar& registrar_;
  ::Display* display_;
  // A focus asked for before the window manager took the window on; given when it has.
  Window focusWhenManaged_ = None;
};

void registerWindowManagerPlugin(engine::x11::X11PluginRegistrar& registrar);

}  // namespace plugins::x11
