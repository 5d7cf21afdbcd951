/*
 * Ties the engine's lifetime to the native window. Opening creates the view controller at the
 * window's size, registers the plugins and attaches the view; events then go to the engine first
 * and on to X11Window when it leaves them; teardown drops the controller before the window.
 */
#include "host/x11/engine_host_window.h"

#include "plugins/screen_info/screen_info.h"
#include "plugins/screen_info/x11/screen_info_plugin.h"
#include "plugins/window/window_options.h"
#include "plugins/window/x11/window_plugin.h"

EngineHostWindow::EngineHostWindow(Display* display, engine::x11::RunLoop& loop,
                                   engine::EngineProject project)
    : X11Window(display, loop), _project(std::move(project)) {}

// The engine ends here, before the base destructor destroys the native window: the Teardown called
// there no longer reaches this class's OnWindowDestroyed.
EngineHostWindow::~EngineHostWindow() { _viewController.reset(); }

bool EngineHostWindow::OnWindowCreated() {
  if (!X11Window::OnWindowCreated()) return false;
  const Size area = ClientArea();
  _viewController.reset();
  _viewController =
      engine::x11::X11ViewController::create(display(), loop(), area.width, area.height,
                                             std::make_unique<engine::x11::X11Engine>(_project));
  if (!_viewController) return false;

  auto& engine = _viewController->engine();
  plugins::x11::registerScreenInfoPlugin(*engine.registrar(plugins::kScreenInfoPluginName));
  plugins::x11::registerWindowPlugin(*engine.registrar(plugins::kWindowPluginName));
  AttachContent(_viewController->viewWindow());
  // Shown once, with the application's first frame at the window's final size in it.
  engine.afterFirstFrame([this] { ShowNormal(); });
  _viewController->setAppearanceCallback([this](bool dark) { ApplyTitleBarTheme(dark); });
  return true;
}

void EngineHostWindow::HandleEvent(XEvent& event) {
  // Keys that came to the window itself, because the focus stayed there, are the content's.
  if ((event.type == KeyPress || event.type == KeyRelease) && _viewController &&
      event.xkey.window == windowHandle()) {
    // Rewritten before the engine looks, so that the key names its view as the target.
    event.xkey.window = _viewController->viewWindow();
  }
  if (_viewController && _viewController->handleEvent(event)) return;
  X11Window::HandleEvent(event);
}

void EngineHostWindow::OnWindowDestroyed() {
  // X11Window::Teardown calls this before XDestroyWindow; with no controller, as at the first
  // Open, the reset does nothing.
  _viewController.reset();
  X11Window::OnWindowDestroyed();
}
