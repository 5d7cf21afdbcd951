#include "host/x11/engine_host_window.h"

#include "plugins/screen_info/screen_info.h"
#include "plugins/screen_info/x11/screen_info_plugin.h"
#include "plugins/window/window_options.h"
#include "plugins/window/x11/window_plugin.h"

EngineHostWindow::EngineHostWindow(Display* display, engine::x11::RunLoop& loop,
                                   engine::EngineProject project)
    : X11Window(display, loop), project_(std::move(project)) {}

EngineHostWindow::~EngineHostWindow() { viewController_.reset(); }

bool EngineHostWindow::OnWindowCreated() {
  if (!X11Window::OnWindowCreated()) return false;
  const Size area = ClientArea();
  viewController_.reset();
  viewController_ =
      engine::x11::X11ViewController::create(display(), loop(), area.width, area.height,
                                             std::make_unique<engine::x11::X11Engine>(project_));
  if (!viewController_) return false;

  auto& engine = viewController_->engine();
  plugins::x11::registerScreenInfoPlugin(*engine.registrar(plugins::kScreenInfoPluginName));
  plugins::x11::registerWindowPlugin(*engine.registrar(plugins::kWindowPluginName));
  AttachContent(viewController_->viewWindow());
  // Shown once, with the application's first frame at the window's final size in it.
  engine.afterFirstFrame([this] { ShowNormal(); });
  viewController_->setAppearanceCallback([this](bool dark) { ApplyTitleBarTheme(dark); });
  return true;
}

void EngineHostWindow::HandleEvent(XEvent& event) {
  // Keys that came to the window itself, because the focus stayed there, are the content's.
  if ((event.type == KeyPress || event.type == KeyRelease) && viewController_ &&
      event.xkey.window == windowHandle()) {
    event.xkey.window = viewController_->viewWindow();
  }
  if (viewController_ && viewController_->handleEvent(event)) return;
  X11Window::HandleEvent(event);
}

void EngineHostWindow::OnWindowDestroyed() {
  viewController_.reset();
  X11Window::OnWindowDestroyed();
}
