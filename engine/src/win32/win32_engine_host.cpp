#include "engine/src/win32/win32_engine_host.h"

#include "engine/src/core/engine_core.h"
#include "engine/src/win32/win32_output.h"
#include "engine/src/win32/win32_run_loop.h"
#include "engine/src/win32/win32_system_settings.h"
#include "engine/src/win32/win32_view.h"

namespace engine::win32 {

namespace {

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

ChannelRegistry& Win32PluginRegistrar::channels() { return engine_.core_->channels(); }

TaskQueue& Win32PluginRegistrar::tasks() { return engine_.core_->tasks(); }

HWND Win32PluginRegistrar::view() const {
  return engine_.view_ ? engine_.view_->window() : nullptr;
}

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
  engine_.afterFirstFrame(std::move(callback));
}

void Win32PluginRegistrar::addTopLevelMessageDelegate(TopLevelMessageDelegate delegate) {
  delegates_.push_back(std::move(delegate));
}

Win32Engine::Win32Engine(EngineProject project) : project_(std::move(project)) {}

Win32Engine::~Win32Engine() { stop(); }

void Win32Engine::stop() {
  // The loop goes first so nothing runs while the rest shuts down; the application then lets go
  // while the plugins and the view still serve it; then the plugins; the view last.
  loop_.reset();
  core_.reset();
  registrars_.clear();
  if (view_) view_->setEngine(nullptr);
  view_.reset();
}

bool Win32Engine::start(int width, int height) {
  stop();
  view_ = std::make_unique<Win32View>(width, height);
  if (!view_->valid()) {
    startError_ = "the view window could not be created";
    stop();
    return false;
  }
  core_ = std::make_unique<EngineCore>(clock_, *view_, nullptr);
  core_->setPresentedHook([this] { framePresented(); });
  view_->setEngine(core_.get());
  loop_ = std::make_unique<RunLoop>(core_->tasks());
  if (!loop_->valid()) {
    startError_ = "the run loop's window could not be created";
    stop();
    return false;
  }
  // The project's paths are relative to the executable, so the program runs from anywhere.
  const EngineProject resolved = project_.resolvedAgainst(ExecutableFolder());
  std::string error;
  if (!core_->start(resolved, &error)) {
    startError_ = error;
    stop();
    return false;
  }
  return true;
}

Win32PluginRegistrar* Win32Engine::registrar(const std::string& pluginName) {
  if (!core_) return nullptr;
  for (auto& r : registrars_) {
    if (r->pluginName() == pluginName) return r.get();
  }
  registrars_.push_back(std::make_unique<Win32PluginRegistrar>(*this, pluginName));
  return registrars_.back().get();
}

void Win32Engine::setNextFrameCallback(std::function<void()> callback) {
  if (core_) core_->setNextFrameCallback(std::move(callback));
}

void Win32Engine::afterFirstFrame(std::function<void()> callback) {
  firstFrame_.then(std::move(callback));
}

void Win32Engine::framePresented() {
  // Sizes set on a hidden window reach the view at once, so the first frame has the right one.
  firstFrame_.arrived();
}

void Win32Engine::reloadFonts() {
  if (core_) core_->reloadFonts();
}

std::optional<LRESULT> Win32Engine::handleTopLevelMessage(HWND window, UINT message, WPARAM wparam,
                                                          LPARAM lparam) {
  if (!core_) return std::nullopt;
  for (auto& r : registrars_) {
    for (auto& delegate : r->delegates_) {
      if (auto result = delegate(window, message, wparam, lparam)) return result;
    }
  }
  // The engine only listens here; the host still does its part with each of these.
  if (message == WM_DPICHANGED) {
    view_->setDpi(LOWORD(wparam));
  } else if (IsAppThemeChange(message, lparam)) {
    EngineEvent event{};
    event.type = ENGINE_EVENT_BRIGHTNESS;
    core_->dispatch(event);
  } else if (message == WM_SETTINGCHANGE && lparam &&
             lstrcmpW(reinterpret_cast<const wchar_t*>(lparam), L"intl") == 0) {
    EngineEvent event{};
    event.type = ENGINE_EVENT_LOCALE;
    core_->dispatch(event);
  }
  return std::nullopt;
}

std::unique_ptr<Win32ViewController> Win32ViewController::create(
    int width, int height, std::unique_ptr<Win32Engine> engine) {
  if (!engine) return nullptr;
  if (!engine->start(width, height)) {
    OutputStreams::write(2, "engine: could not start: " + engine->startError() + "\n");
    return nullptr;
  }
  return std::unique_ptr<Win32ViewController>(new Win32ViewController(std::move(engine)));
}

Win32ViewController::~Win32ViewController() = default;

void Win32ViewController::forceRedraw() {
  if (engine_ && engine_->core()) engine_->core()->forceRedraw();
}

std::optional<LRESULT> Win32ViewController::handleTopLevelWindowMessage(HWND window, UINT message,
                                                                        WPARAM wparam,
                                                                        LPARAM lparam) {
  if (!engine_) return std::nullopt;
  return engine_->handleTopLevelMessage(window, message, wparam, lparam);
}

HWND ViewWindow(const Win32View& view) { return view.window(); }

void ResyncOutputStreams() { OutputStreams::resync(); }

}  // namespace engine::win32
