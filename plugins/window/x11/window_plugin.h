#pragma once

#include <X11/Xlib.h>

#include <string>

#include "engine/src/runtime/channels.h"
#include "engine/src/x11/x11_engine_host.h"
#include "plugins/window/window_options.h"
#include "plugins/window/window_requests.h"

namespace plugins::x11 {

// The native side of window management on X11: the application's requests for the top-level
// window that holds the view, carried out through the window manager's conventions (EWMH).
class WindowPlugin final : public WindowRequests {
 public:
  explicit WindowPlugin(engine::x11::X11PluginRegistrar& registrar);

  std::optional<std::string> unavailable() override;
  std::optional<std::string> applyOptions(const WindowOptions& options) override;
  void show(std::function<void()> shown) override;
  void focus() override;
  void setKeepAbove(bool above) override;
  bool claimSingleInstance(const std::string& id) override;
  void leave() override;
  // Watches for the window manager taking the window on, to give a focus asked for earlier, and
  // for another copy of the application asking this one to come forward.
  bool onEvent(XEvent& event);

 private:
  void _setTitle(Window window, const std::string& title);
  void _setSizeHints(Window window, const WindowOptions& options);
  void _center(Window window, int width, int height);
  void _setState(Window window, const char* state, bool on);
  void _setDecorated(Window window, bool decorated);
  void _focusWindow(Window window);
  // Brought forward at another copy's request: restored if minimised, raised and focused.
  void _activate(Window window, Time time);
  // The window manager's active-window request, as from an application.
  void _askToActivate(Window window, Time time);
  bool _managed(Window window);
  // The frame the window manager draws around the window: left, right, top, bottom.
  bool _frameExtents(Window window, long extents[4]);
  Time _serverTime(Window window);
  Atom _atom(const char* name);

  engine::x11::X11PluginRegistrar& _registrar;
  ::Display* _display;
  // A focus asked for before the window manager took the window on; given when it has.
  Window _focusWhenManaged = None;
};

void registerWindowPlugin(engine::x11::X11PluginRegistrar& registrar);

}  // namespace plugins::x11
