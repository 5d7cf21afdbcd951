/*
 * Starts, serves and tears down one engine inside a Win32 host. Win32ViewController::create starts
 * the engine it is given: the view first, then the core built on it, then the run loop over the
 * core's tasks, and last the project itself. Plugins reach that same core and view through
 * registrars the engine owns. Top-level window messages go from the host through the controller to
 * the plugins' delegates, and then to the engine's own handling.
 */
#include "engine/src/win32/win32_engine_host.h"

#include "engine/src/core/engine_core.h"
#include "engine/src/win32/win32_output.h"
#include "engine/src/win32/win32_run_loop.h"
#include "engine/src/win32/win32_system_settings.h"
#include "engine/src/win32/win32_view.h"

namespace engine::win32 {

namespace {

// GetModuleFileNameW returns the full buffer size when it has to truncate, so only a smaller
// length means a complete path. With MAX_PATH at 260, a path of 300 characters fails at 260 and
// fits at 520. Empty when the call fails.
std::filesystem::path ExecutableFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  return std::filesystem::path(path).parent_path();
}

}  // namespace

// Needs a started engine, as the core is used without a check; the same holds for tasks().
ChannelRegistry& Win32PluginRegistrar::channels() { return _engine._core->channels(); }

TaskQueue& Win32PluginRegistrar::tasks() { return _engine._core->tasks(); }

HWND Win32PluginRegistrar::view() const {
  return _engine._view ? _engine._view->window() : nullptr;
}

// Null until the view sits inside a real top-level window, so callers must be ready for that and
// ask again later rather than keep an early answer.
HWND Win32PluginRegistrar::topLevelWindow() const {
  const HWND viewWindow = view();
  if (!viewWindow) return nullptr;
  const HWND root = GetAncestor(viewWindow, GA_ROOT);
  // Before adoption the view hangs below the message-only parent, which is no window to anyone.
  if (!root || root == viewWindow || GetAncestor(root, GA_PARENT) != GetDesktopWindow()) {
    return nullptr;
  }
  return root;
}

void Win32PluginRegistrar::afterFirstFrame(std::function<void()> callback) {
  _engine.afterFirstFrame(std::move(callback));
}

void Win32PluginRegistrar::addTopLevelMessageDelegate(TopLevelMessageDelegate delegate) {
  _delegates.push_back(std::move(delegate));
}

Win32Engine::Win32Engine(EngineProject project) : _project(std::move(project)) {}

Win32Engine::~Win32Engine() { _stop(); }

// Also used to clear the ground before a start and after a failed one, so each step accepts
// members that are still null.
void Win32Engine::_stop() {
  // The loop goes first so nothing runs while the rest shuts down; the application then lets go
  // while the plugins and the view still serve it; then the plugins; the view last.
  _loop.reset();
  _core.reset();
  _registrars.clear();
  // The view was given the core's bare address; clearing it keeps the view's own teardown from
  // reaching a core that is already gone.
  if (_view) _view->setEngine(nullptr);
  _view.reset();
}

// The order follows the dependencies: the core takes a reference to the view, and the loop one of
// the core's queues. Any failure records its reason in _startError and undoes the steps already
// taken, so the engine is either fully started or fully stopped.
bool Win32Engine::_start(int width, int height) {
  _stop();
  _view = std::make_unique<Win32View>(width, height);
  if (!_view->valid()) {
    _startError = "the view window could not be created";
    _stop();
    return false;
  }
  _core = std::make_unique<EngineCore>(_clock, *_view, nullptr);
  _core->setPresentedHook([this] { _framePresented(); });
  _view->setEngine(_core.get());
  _loop = std::make_unique<RunLoop>(_core->tasks());
  if (!_loop->valid()) {
    _startError = "the run loop's window could not be created";
    _stop();
    return false;
  }
  // The project's paths are relative to the executable, so the program runs from anywhere.
  const EngineProject resolved = _project.resolvedAgainst(ExecutableFolder());
  std::string error;
  if (!_core->start(resolved, &error)) {
    _startError = error;
    _stop();
    return false;
  }
  return true;
}

// One registrar per plugin name, made on first request; asking again returns the same one with its
// delegates. The pointer survives later additions, because the list holds owning pointers, but not
// _stop().
Win32PluginRegistrar* Win32Engine::registrar(const std::string& pluginName) {
  if (!_core) return nullptr;
  for (auto& r : _registrars) {
    if (r->pluginName() == pluginName) return r.get();
  }
  _registrars.push_back(std::make_unique<Win32PluginRegistrar>(*this, pluginName));
  return _registrars.back().get();
}

// Without a core the callback is dropped, whereas afterFirstFrame hands its callback on in either
// case.
void Win32Engine::setNextFrameCallback(std::function<void()> callback) {
  if (_core) _core->setNextFrameCallback(std::move(callback));
}

void Win32Engine::afterFirstFrame(std::function<void()> callback) {
  _firstFrame.then(std::move(callback));
}

void Win32Engine::_framePresented() {
  // Sizes set on a hidden window reach the view at once, so the first frame has the right one.
  _firstFrame.arrived();
}

void Win32Engine::reloadFonts() {
  if (_core) _core->reloadFonts();
}

// Delegates are asked in the order their registrars were created, then in the order they were
// added. The first to return a result ends the walk, and the engine's own handling is skipped as
// well: a plugin that answers WM_DPICHANGED keeps the new DPI from the view.
std::optional<LRESULT> Win32Engine::_handleTopLevelMessage(HWND window, UINT message, WPARAM wparam,
                                                           LPARAM lparam) {
  if (!_core) return std::nullopt;
  for (auto& r : _registrars) {
    for (auto& delegate : r->_delegates) {
      if (auto result = delegate(window, message, wparam, lparam)) return result;
    }
  }
  // The engine only listens here; the host still does its part with each of these.
  if (message == WM_DPICHANGED) {
    // The low word is the horizontal DPI, for example 144 at 150 % scaling.
    _view->setDpi(LOWORD(wparam));
  } else if (IsAppThemeChange(message, lparam)) {
    EngineEvent event{};
    event.type = ENGINE_EVENT_BRIGHTNESS;
    _core->dispatch(event);
  } else if (message == WM_SETTINGCHANGE && lparam &&
             lstrcmpW(reinterpret_cast<const wchar_t*>(lparam), L"intl") == 0) {
    EngineEvent event{};
    event.type = ENGINE_EVENT_LOCALE;
    _core->dispatch(event);
  }
  return std::nullopt;
}

// Takes ownership either way: when the start fails, the engine is destroyed on return, so the
// reason is written to the error stream first.
std::unique_ptr<Win32ViewController> Win32ViewController::create(
    int width, int height, std::unique_ptr<Win32Engine> engine) {
  if (!engine) return nullptr;
  if (!engine->_start(width, height)) {
    OutputStreams::write(2, "engine: could not start: " + engine->startError() + "\n");
    return nullptr;
  }
  return std::unique_ptr<Win32ViewController>(new Win32ViewController(std::move(engine)));
}

Win32ViewController::~Win32ViewController() = default;

void Win32ViewController::forceRedraw() {
  if (_engine && _engine->core()) _engine->core()->forceRedraw();
}

std::optional<LRESULT> Win32ViewController::handleTopLevelWindowMessage(HWND window, UINT message,
                                                                        WPARAM wparam,
                                                                        LPARAM lparam) {
  if (!_engine) return std::nullopt;
  return _engine->_handleTopLevelMessage(window, message, wparam, lparam);
}

HWND ViewWindow(const Win32View& view) { return view.window(); }

void ResyncOutputStreams() { OutputStreams::resync(); }

}  // namespace engine::win32
