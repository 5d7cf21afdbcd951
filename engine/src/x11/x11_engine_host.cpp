#include "engine/src/x11/x11_engine_host.h"

#include <X11/Xatom.h>

#include "engine/src/core/engine_core.h"
#include "engine/src/x11/x11_appearance.h"
#include "engine/src/x11/x11_clipboard.h"
#include "engine/src/x11/x11_resources.h"
#include "engine/src/x11/x11_run_loop.h"
#include "engine/src/x11/x11_view.h"

namespace engine::x11 {

ChannelRegistry& X11PluginRegistrar::channels() { return engine_.core_->channels(); }
TaskQueue& X11PluginRegistrar::tasks() { return engine_.core_->tasks(); }
Display* X11PluginRegistrar::display() const { return engine_.display_; }
Window X11PluginRegistrar::view() const { return engine_.view_->window(); }
double X11PluginRegistrar::scale() const { return engine_.view_->metrics().scale; }

Window X11PluginRegistrar::topLevelWindow() const { return engine_.topLevelWindow(); }

void X11PluginRegistrar::afterFirstFrame(std::function<void()> callback) {
  engine_.afterFirstFrame(std::move(callback));
}

void X11PluginRegistrar::addEventFilter(std::function<bool(XEvent&)> filter) {
  filters_.push_back(std::move(filter));
}

X11Engine::X11Engine(EngineProject project) : project_(std::move(project)) {}

X11Engine::~X11Engine() {
  if (loop_) {
    if (core_) loop_->removeTaskQueue(core_->tasks());
    if (appearance_) loop_->removeWatch(appearance_->fd());
  }
  // The application first, while everything it may call still exists.
  core_.reset();
  registrars_.clear();
  view_.reset();
}

X11PluginRegistrar* X11Engine::registrar(const std::string& pluginName) {
  if (!core_) return nullptr;
  auto& slot = registrars_[pluginName];
  if (!slot) slot = std::make_unique<X11PluginRegistrar>(*this, pluginName);
  return slot.get();
}

void X11Engine::setNextFrameCallback(std::function<void()> callback) {
  if (core_) core_->setNextFrameCallback(std::move(callback));
}

Window X11Engine::topLevelWindow() const {
  // The host makes the view the only child of its top-level window; a view still beside the
  // other top-level windows has none.
  Window root = None, parent = None;
  Window* children = nullptr;
  unsigned count = 0;
  if (!view_ || !XQueryTree(display_, view_->window(), &root, &parent, &children, &count)) {
    return None;
  }
  if (children) XFree(children);
  return parent == root ? None : parent;
}

void X11Engine::afterFirstFrame(std::function<void()> callback) {
  firstFrame_.then(std::move(callback));
}

void X11Engine::framePresented() {
  if (firstFrame_.out()) return;
  // The application's start-up resizes the window before its first frame, and the view follows
  // a moment later: a frame of the old size would show the window with the wrong picture.
  const Window top = topLevelWindow();
  XWindowAttributes window{};
  const Framebuffer& frame = core_->framebuffer();
  if (top != None && XGetWindowAttributes(display_, top, &window) &&
      (window.width != frame.width() || window.height != frame.height())) {
    // The view's new size brings the next frame.
    XResizeWindow(display_, view_->window(), static_cast<unsigned>(std::max(1, window.width)),
                  static_cast<unsigned>(std::max(1, window.height)));
    XFlush(display_);
    return;
  }
  firstFrame_.arrived();
}

void X11Engine::reloadFonts() {
  if (core_) core_->reloadFonts();
}

void X11Engine::watchRootProperties() {
  // Xft.dpi lives in the resources on the root window; adding to what this connection already
  // selects there, not replacing it.
  const Window root = DefaultRootWindow(display_);
  XWindowAttributes attributes{};
  XGetWindowAttributes(display_, root, &attributes);
  XSelectInput(display_, root, attributes.your_event_mask | PropertyChangeMask);
}

bool X11Engine::start(Display* display, RunLoop& loop, int width, int height) {
  display_ = display;
  if (auto missing = project_.missingPiece()) {
    startError_ = "missing " + *missing;
    return false;
  }
  appearance_ = std::make_unique<Appearance>();
  clipboard_ = std::make_unique<Clipboard>(display);
  view_ = X11View::create(display, width, height, monitorDpi(display), *clipboard_, *appearance_);
  if (!view_) {
    startError_ = "the display's visual cannot show the engine's frames";
    return false;
  }
  core_ = std::make_unique<EngineCore>(clock_, *view_, nullptr);
  core_->setPresentedHook([this] { framePresented(); });
  view_->setEngine(core_.get());
  view_->setRunLoop(&loop);
  loop_ = &loop;
  loop.addTaskQueue(core_->tasks());
  appearance_->setChangeCallback([this](bool dark) {
    EngineEvent event{};
    event.type = ENGINE_EVENT_BRIGHTNESS;
    core_->dispatch(event);
    if (appearanceChanged_) appearanceChanged_(dark);
  });
  loop.addWatch(appearance_->fd(), [this] { appearance_->onReadable(); });
  watchRootProperties();
  if (!core_->start(project_, &startError_)) {
    loop.removeTaskQueue(core_->tasks());
    loop.removeWatch(appearance_->fd());
    loop_ = nullptr;
    core_.reset();
    return false;
  }
  return true;
}

bool X11Engine::handleEvent(XEvent& event) {
  if (!core_) return false;
  if (clipboard_->handleEvent(event)) return true;
  if (view_->handleEvent(event)) return true;
  if (event.type == PropertyNotify && event.xproperty.window == DefaultRootWindow(display_) &&
      event.xproperty.atom == XA_RESOURCE_MANAGER) {
    view_->setDpi(monitorDpi(display_));
    return false;
  }
  for (auto& [name, registrar] : registrars_) {
    for (auto& filter : registrar->filters_) {
      if (filter(event)) return true;
    }
  }
  return false;
}

std::unique_ptr<X11ViewController> X11ViewController::create(Display* display, RunLoop& loop,
                                                             int width, int height,
                                                             std::unique_ptr<X11Engine> engine) {
  if (!engine || !engine->start(display, loop, width, height)) return nullptr;
  return std::unique_ptr<X11ViewController>(new X11ViewController(std::move(engine)));
}

X11ViewController::~X11ViewController() = default;

Window X11ViewController::viewWindow() const { return engine_->view_->window(); }

void X11ViewController::forceRedraw() { engine_->core_->forceRedraw(); }

bool X11ViewController::handleEvent(XEvent& event) { return engine_->handleEvent(event); }

void X11ViewController::setAppearanceCallback(std::function<void(bool dark)> callback) {
  engine_->appearanceChanged_ = std::move(callback);
}

int monitorDpi(Display* display) { return dpiFromResources(readResourceManager(display)); }

bool desktopPrefersDark() { return Appearance::readPrefersDark(); }

}  // namespace engine::x11
