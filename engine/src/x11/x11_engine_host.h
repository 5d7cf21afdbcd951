#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/src/core/first_frame.h"
#include "engine/src/runtime/clock.h"
#include "engine/src/runtime/engine_project.h"

// The engine as an X11 host sees it: create an engine for a project, start it in a view
// controller, hand its view window to the top-level window, get registrars for native plugins,
// and the next-frame callback, forced redraw, font reload, monitor DPI and the desktop's
// light/dark preference.

namespace engine {
class ChannelRegistry;
class EngineCore;
class TaskQueue;
}  // namespace engine

namespace engine::posix {
class DesktopAppearance;
}  // namespace engine::posix

namespace engine::x11 {

class Clipboard;
class RunLoop;
class X11Engine;
class X11View;

// What a native plugin gets at registration: the engine's channels and task queue, the display,
// the view and the top-level window that holds it, and a look at X events.
class X11PluginRegistrar {
 public:
  X11PluginRegistrar(X11Engine& engine, std::string pluginName)
      : _engine(engine), _name(std::move(pluginName)) {}

  const std::string& pluginName() const { return _name; }
  ChannelRegistry& channels();
  TaskQueue& tasks();
  Display* display() const;
  Window view() const;
  // The top-level window that holds the view, looked up when asked; None before the host took
  // the view.
  Window topLevelWindow() const;
  // Physical pixels per logical pixel.
  double scale() const;
  // The top-level window was asked for this size (physical pixels): the view takes it at once,
  // so that the first frame is drawn at it instead of at the old size and then again once the
  // window manager has answered.
  void resizeView(int width, int height);

  // Runs once the application's first frame at the size of the top-level window has been
  // presented; at once if it has been. What shows the window waits for this.
  void afterFirstFrame(std::function<void()> callback);

  // Sees every X event the engine is offered, before the host; returns true to consume it.
  void addEventFilter(std::function<bool(XEvent&)> filter);
  // Keeps the plugin's object alive as long as the engine, and releases it after the
  // application has shut down.
  void keep(std::shared_ptr<void> plugin) { _kept.push_back(std::move(plugin)); }

 private:
  friend class X11Engine;
  X11Engine& _engine;
  std::string _name;
  std::vector<std::function<bool(XEvent&)>> _filters;
  std::vector<std::shared_ptr<void>> _kept;
};

// An engine for one project. It runs once a view controller has started it.
class X11Engine {
 public:
  explicit X11Engine(EngineProject project);
  ~X11Engine();
  X11Engine(const X11Engine&) = delete;
  X11Engine& operator=(const X11Engine&) = delete;

  // The registrar for a plugin's registration name; null before the engine runs.
  X11PluginRegistrar* registrar(const std::string& pluginName);
  // Runs once, on the UI thread, after the next frame has been presented.
  void setNextFrameCallback(std::function<void()> callback);
  // Runs once the application's first frame at the size of the window that holds the view has
  // been presented (at once if it has): a window shown then appears drawn, at its size.
  void afterFirstFrame(std::function<void()> callback);
  void reloadFonts();

  bool running() const { return _core != nullptr; }
  EngineCore* core() { return _core.get(); }
  X11View* view() { return _view.get(); }
  // Why the last start failed.
  const std::string& startError() const { return _startError; }

 private:
  friend class X11ViewController;
  friend class X11PluginRegistrar;

  bool _start(Display* display, RunLoop& loop, int width, int height);
  bool _handleEvent(XEvent& event);
  void _watchRootProperties();
  Window _topLevelWindow() const;
  void _framePresented();
  void _resizeView(int width, int height);

  EngineProject _project;
  SystemClock _clock;
  Display* _display = nullptr;
  RunLoop* _loop = nullptr;
  std::string _startError;
  std::function<void(bool)> _appearanceChanged;
  FirstFrame _firstFrame;
  // The size the top-level window was asked for before its first frame; 0 x 0 when none.
  int _askedWidth = 0, _askedHeight = 0;
  // Destroyed bottom up: the application shuts down while the plugins and the view still serve
  // it, then the plugins go, then the view and the services behind it.
  std::unique_ptr<posix::DesktopAppearance> _appearance;
  std::unique_ptr<Clipboard> _clipboard;
  std::unique_ptr<X11View> _view;
  std::map<std::string, std::unique_ptr<X11PluginRegistrar>> _registrars;
  std::unique_ptr<EngineCore> _core;
};

// Owns a running engine and its view.
class X11ViewController {
 public:
  // Starts the engine with a view of `width` x `height` physical pixels: loads the application
  // and calls its entry. Nothing when the view or the engine cannot start.
  static std::unique_ptr<X11ViewController> create(Display* display, RunLoop& loop, int width,
                                                   int height, std::unique_ptr<X11Engine> engine);
  ~X11ViewController();
  X11ViewController(const X11ViewController&) = delete;
  X11ViewController& operator=(const X11ViewController&) = delete;

  X11Engine& engine() { return *_engine; }
  // The view's window, for the host to make its content.
  Window viewWindow() const;
  // Schedules a frame even if the first frame was already produced.
  void forceRedraw();
  // The engine's (and its plugins') look at an X event before the host's own handling; true when
  // it was handled.
  bool handleEvent(XEvent& event);
  // Called when the desktop's light/dark preference changes.
  void setAppearanceCallback(std::function<void(bool dark)> callback);

 private:
  explicit X11ViewController(std::unique_ptr<X11Engine> engine) : _engine(std::move(engine)) {}
  std::unique_ptr<X11Engine> _engine;
};

// The DPI of the display's monitors (Xft.dpi; 96 = 100 %).
int monitorDpi(Display* display);
// The desktop's light/dark preference now.
bool desktopPrefersDark();

}  // namespace engine::x11
