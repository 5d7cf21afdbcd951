#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/src/core/first_frame.h"
#include "engine/src/runtime/clock.h"
#include "engine/src/runtime/engine_project.h"

// The engine as the Windows host sees it: create an engine for a project, start it in a view
// controller, hand its view window to the top-level window, registrars for the native plugins,
// the next-frame callback, forced redraw, the top-level message hook, font reload, monitor DPI
// and the output streams.

namespace engine {
class ChannelRegistry;
class EngineCore;
class TaskQueue;
}  // namespace engine

namespace engine::win32 {

class RunLoop;
class Win32Engine;
class Win32View;

// A look at the top-level window's messages before the host's own handling: a result when the
// message was handled and must go no further.
using TopLevelMessageDelegate =
    std::function<std::optional<LRESULT>(HWND window, UINT message, WPARAM wparam, LPARAM lparam)>;

// What a native plugin gets at registration: the engine's channels and task queue, the view,
// the top-level window that holds it, and the top-level window's messages.
class Win32PluginRegistrar {
 public:
  Win32PluginRegistrar(Win32Engine& engine, std::string pluginName)
      : _engine(engine), _name(std::move(pluginName)) {}

  const std::string& pluginName() const { return _name; }
  ChannelRegistry& channels();
  TaskQueue& tasks();
  HWND view() const;
  // The top-level window that holds the view, looked up when asked; none before the host took
  // the view.
  HWND topLevelWindow() const;

  // Runs once the application's first frame has been presented; at once if it has been. What
  // shows the window waits for this.
  void afterFirstFrame(std::function<void()> callback);

  // Offered every message of the top-level window, in registration order, before the engine
  // and the host.
  void addTopLevelMessageDelegate(TopLevelMessageDelegate delegate);
  // Keeps the plugin's object alive as long as the engine; released after the application has
  // shut down.
  void keep(std::shared_ptr<void> plugin) { _kept.push_back(std::move(plugin)); }

 private:
  friend class Win32Engine;
  Win32Engine& _engine;
  std::string _name;
  std::vector<TopLevelMessageDelegate> _delegates;
  std::vector<std::shared_ptr<void>> _kept;
};

// An engine for one project. It runs once a view controller has started it.
class Win32Engine {
 public:
  explicit Win32Engine(EngineProject project);
  ~Win32Engine();
  Win32Engine(const Win32Engine&) = delete;
  Win32Engine& operator=(const Win32Engine&) = delete;

  // The registrar for a plugin's registration name; null before the engine runs.
  Win32PluginRegistrar* registrar(const std::string& pluginName);
  // Runs once, on the UI thread, after the next frame has been presented.
  void setNextFrameCallback(std::function<void()> callback);
  // Runs once the application's first frame has been presented; at once if it has been.
  void afterFirstFrame(std::function<void()> callback);
  // Fonts were added to or removed from the system.
  void reloadFonts();

  bool running() const { return _core != nullptr; }
  EngineCore* core() { return _core.get(); }
  Win32View* view() { return _view.get(); }
  // Why the last start failed.
  const std::string& startError() const { return _startError; }

 private:
  friend class Win32ViewController;
  friend class Win32PluginRegistrar;

  bool _start(int width, int height);
  std::optional<LRESULT> _handleTopLevelMessage(HWND window, UINT message, WPARAM wparam,
                                                LPARAM lparam);
  void _stop();
  void _framePresented();

  EngineProject _project;
  FirstFrame _firstFrame;
  SystemClock _clock;
  std::string _startError;
  std::unique_ptr<Win32View> _view;
  std::unique_ptr<EngineCore> _core;
  std::unique_ptr<RunLoop> _loop;
  // Registration order is the order in which plugins see messages.
  std::vector<std::unique_ptr<Win32PluginRegistrar>> _registrars;
};

// Owns a running engine and its view.
class Win32ViewController {
 public:
  // Starts the engine with a view of `width` x `height` physical pixels: loads the application
  // and calls its entry. Nothing when the view or the engine cannot start (the reason goes to
  // standard error).
  static std::unique_ptr<Win32ViewController> create(int width, int height,
                                                     std::unique_ptr<Win32Engine> engine);
  ~Win32ViewController();
  Win32ViewController(const Win32ViewController&) = delete;
  Win32ViewController& operator=(const Win32ViewController&) = delete;

  Win32Engine* engine() { return _engine.get(); }
  Win32View* view() { return _engine ? _engine->view() : nullptr; }
  // Schedules a frame even if the first frame was already produced.
  void forceRedraw();
  // The engine's (and its plugins') look at a top-level window message before the host's own
  // handling: a result when it was handled.
  std::optional<LRESULT> handleTopLevelWindowMessage(HWND window, UINT message, WPARAM wparam,
                                                     LPARAM lparam);

 private:
  explicit Win32ViewController(std::unique_ptr<Win32Engine> engine) : _engine(std::move(engine)) {}
  std::unique_ptr<Win32Engine> _engine;
};

// The view's native window, a child window for the host to adopt.
HWND ViewWindow(const Win32View& view);

// After the host gave the process a new console: the engine's output follows the new standard
// streams.
void ResyncOutputStreams();

}  // namespace engine::win32
