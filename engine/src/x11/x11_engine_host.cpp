/*
 * Runs one application engine on an X11 display. Starting it builds the appearance source, the
 * clipboard, the view and the core in that order, hooks the core's tasks and the appearance
 * descriptor into the run loop, then starts the application. X events come in through the view
 * controller and go to the clipboard, the view and the plugins' filters until one takes them.
 * Presented frames come back through a hook that holds the first-frame callbacks until picture and
 * window agree in size.
 */
#include "engine/src/x11/x11_engine_host.h"

#include <X11/Xatom.h>

#include <algorithm>

#include "engine/src/core/engine_core.h"
#include "engine/src/posix/desktop_appearance.h"
#include "engine/src/x11/x11_clipboard.h"
#include "engine/src/x11/x11_resources.h"
#include "engine/src/x11/x11_run_loop.h"
#include "engine/src/x11/x11_view.h"

namespace engine::x11 {

// These accessors use the core and the view unchecked: registrar() gives nothing out without a
// core, and a core is only created once the view exists.
ChannelRegistry& X11PluginRegistrar::channels() { return _engine._core->channels(); }
TaskQueue& X11PluginRegistrar::tasks() { return _engine._core->tasks(); }
Display* X11PluginRegistrar::display() const { return _engine._display; }
Window X11PluginRegistrar::view() const { return _engine._view->window(); }
double X11PluginRegistrar::scale() const { return _engine._view->metrics().scale; }

Window X11PluginRegistrar::topLevelWindow() const { return _engine._topLevelWindow(); }

void X11PluginRegistrar::resizeView(int width, int height) { _engine._resizeView(width, height); }

void X11PluginRegistrar::afterFirstFrame(std::function<void()> callback) {
  _engine.afterFirstFrame(std::move(callback));
}

void X11PluginRegistrar::addEventFilter(std::function<bool(XEvent&)> filter) {
  _filters.push_back(std::move(filter));
}

X11Engine::X11Engine(EngineProject project) : _project(std::move(project)) {}

X11Engine::~X11Engine() {
  // Set only once a start has registered with the loop, and cleared again when the core fails to
  // start, so nothing is removed twice.
  if (_loop) {
    if (_core) _loop->removeTaskQueue(_core->tasks());
    if (_appearance) _loop->removeWatch(_appearance->fd());
  }
  // The application first, while everything it may call still exists.
  _core.reset();
  // Lets go of the objects the plugins asked to keep, after the application that may call them and
  // before the view they may draw on.
  _registrars.clear();
  _view.reset();
}

X11PluginRegistrar* X11Engine::registrar(const std::string& pluginName) {
  if (!_core) return nullptr;
  // A repeated name gets the same registrar back, and its address holds until the engine is
  // destroyed because the map stores pointers.
  auto& slot = _registrars[pluginName];
  if (!slot) slot = std::make_unique<X11PluginRegistrar>(*this, pluginName);
  return slot.get();
}

void X11Engine::setNextFrameCallback(std::function<void()> callback) {
  if (_core) _core->setNextFrameCallback(std::move(callback));
}

Window X11Engine::_topLevelWindow() const {
  // The host makes the view the only child of its top-level window; a view still beside the
  // other top-level windows has none.
  Window root = None, parent = None;
  // Xlib allocates this list even though only the parent is wanted, so it has to be freed here.
  Window* children = nullptr;
  unsigned count = 0;
  if (!_view || !XQueryTree(_display, _view->window(), &root, &parent, &children, &count)) {
    return None;
  }
  if (children) XFree(children);
  return parent == root ? None : parent;
}

void X11Engine::afterFirstFrame(std::function<void()> callback) {
  _firstFrame.then(std::move(callback));
}

// Called after every presented frame, and does nothing once the first-frame callbacks have been
// released. Example: no size was asked for, the frame is 640 x 480 and the window 800 x 600; the
// view is resized and the callbacks wait for an 800 x 600 frame. Had resizeView(640, 480) been
// called before, that same frame would have been accepted.
void X11Engine::_framePresented() {
  if (_firstFrame.out()) return;
  // The application's start-up resizes the window before its first frame, and the view follows
  // a moment later: a frame of the old size would show the window with the wrong picture.
  const Window top = _topLevelWindow();
  XWindowAttributes window{};
  const Framebuffer& frame = _core->framebuffer();
  // A frame at the size the window was asked for is right even before the manager has resized
  // the window: it handles the resize before the map that follows.
  const bool asked = frame.width() == _askedWidth && frame.height() == _askedHeight;
  // Without a top-level window, or when its size cannot be read, there is nothing to compare with
  // and the frame counts as the first.
  if (!asked && top != None && XGetWindowAttributes(_display, top, &window) &&
      (window.width != frame.width() || window.height != frame.height())) {
    // The view's new size brings the next frame.
    XResizeWindow(_display, _view->window(), static_cast<unsigned>(std::max(1, window.width)),
                  static_cast<unsigned>(std::max(1, window.height)));
    XFlush(_display);
    return;
  }
  _askedWidth = _askedHeight = 0;
  _firstFrame.arrived();
}

void X11Engine::_resizeView(int width, int height) {
  if (!_view || _firstFrame.out()) return;
  // Raised to 1 because X refuses empty windows; the raised value is remembered so that it equals
  // the size the view is given.
  _askedWidth = std::max(1, width);
  _askedHeight = std::max(1, height);
  _view->resize(_askedWidth, _askedHeight);
}

void X11Engine::reloadFonts() {
  if (_core) _core->reloadFonts();
}

void X11Engine::_watchRootProperties() {
  // Xft.dpi lives in the resources on the root window; adding to what this connection already
  // selects there, not replacing it.
  const Window root = DefaultRootWindow(_display);
  XWindowAttributes attributes{};
  XGetWindowAttributes(_display, root, &attributes);
  XSelectInput(_display, root, attributes.your_event_mask | PropertyChangeMask);
}

bool X11Engine::_start(Display* display, RunLoop& loop, int width, int height) {
  _display = display;
  // Checked before anything is built, so an incomplete project leaves no services or view behind.
  if (auto missing = _project.missingPiece()) {
    _startError = "missing " + *missing;
    return false;
  }
  _appearance = std::make_unique<posix::DesktopAppearance>();
  _clipboard = std::make_unique<Clipboard>(display);
  // The view is given the clipboard and the appearance by reference, so both must exist before it
  // and outlive it.
  _view = X11View::create(display, width, height, monitorDpi(display), *_clipboard, *_appearance);
  if (!_view) {
    _startError = "the display's visual cannot show the engine's frames";
    return false;
  }
  _core = std::make_unique<EngineCore>(_clock, *_view, nullptr);
  // Installed before the application starts, so that its very first frame is not missed.
  _core->setPresentedHook([this] { _framePresented(); });
  _view->setEngine(_core.get());
  _view->setRunLoop(&loop);
  _loop = &loop;
  loop.addTaskQueue(_core->tasks());
  // The event carries only its type, not the new value. The application hears of the change before
  // the host does.
  _appearance->setChangeCallback([this](bool dark) {
    EngineEvent event{};
    event.type = ENGINE_EVENT_BRIGHTNESS;
    _core->dispatch(event);
    if (_appearanceChanged) _appearanceChanged(dark);
  });
  loop.addWatch(_appearance->fd(), [this] { _appearance->onReadable(); });
  _watchRootProperties();
  // On failure the loop must forget the task queue before the core that owns it goes. The view and
  // the services stay until the engine is destroyed.
  if (!_core->start(_project, &_startError)) {
    loop.removeTaskQueue(_core->tasks());
    loop.removeWatch(_appearance->fd());
    _loop = nullptr;
    _core.reset();
    return false;
  }
  return true;
}

bool X11Engine::_handleEvent(XEvent& event) {
  if (!_core) return false;
  if (_clipboard->handleEvent(event)) return true;
  if (_view->handleEvent(event)) return true;
  // New resources may change the DPI. The event is not consumed, so the host can react as well,
  // but the plugins' filters do not see it.
  if (event.type == PropertyNotify && event.xproperty.window == DefaultRootWindow(_display) &&
      event.xproperty.atom == XA_RESOURCE_MANAGER) {
    _view->setDpi(monitorDpi(_display));
    return false;
  }
  // Plugins are asked in the order of their names, not of their registration; within one plugin,
  // filters run in the order they were added.
  for (auto& [name, registrar] : _registrars) {
    for (auto& filter : registrar->_filters) {
      if (filter(event)) return true;
    }
  }
  return false;
}

std::unique_ptr<X11ViewController> X11ViewController::create(Display* display, RunLoop& loop,
                                                             int width, int height,
                                                             std::unique_ptr<X11Engine> engine) {
  // The engine is taken over in either case: when the start fails, it is destroyed on return with
  // whatever the start had built.
  if (!engine || !engine->_start(display, loop, width, height)) return nullptr;
  return std::unique_ptr<X11ViewController>(new X11ViewController(std::move(engine)));
}

X11ViewController::~X11ViewController() = default;

Window X11ViewController::viewWindow() const { return _engine->_view->window(); }

void X11ViewController::forceRedraw() { _engine->_core->forceRedraw(); }

bool X11ViewController::handleEvent(XEvent& event) { return _engine->_handleEvent(event); }

void X11ViewController::setAppearanceCallback(std::function<void(bool dark)> callback) {
  // Looked up at each change, so it can be set or replaced while the engine runs.
  _engine->_appearanceChanged = std::move(callback);
}

int monitorDpi(Display* display) { return dpiFromResources(readResourceManager(display)); }

bool desktopPrefersDark() { return posix::DesktopAppearance::readPrefersDark(); }

}  // namespace engine::x11
