#include "host/win32/engine_host_window.h"

#include "engine/src/win32/win32_view.h"
#include "plugins/screen_info/win32/screen_info_plugin.h"
#include "plugins/window/win32/window_plugin.h"

EngineHostWindow::EngineHostWindow(const engine::EngineProject& project) : _project(project) {}

EngineHostWindow::~EngineHostWindow() {
  // The engine goes before the native window and its class.
  _viewController.reset();
}

bool EngineHostWindow::OnWindowCreated() {
  if (!Win32Window::OnWindowCreated()) return false;
  const RECT area = ClientArea();
  auto engine = std::make_unique<engine::win32::Win32Engine>(_project);
  _viewController = engine::win32::Win32ViewController::create(
      area.right - area.left, area.bottom - area.top, std::move(engine));
  if (!_viewController || !_viewController->engine() || !_viewController->view()) return false;

  engine::win32::Win32Engine& running = *_viewController->engine();
  // Screen information first: the window manager's placement may ask it about monitors.
  plugins::win32::RegisterScreenInfoPlugin(*running.registrar(plugins::kScreenInfoPluginName));
  plugins::win32::RegisterWindowPlugin(*running.registrar(plugins::kWindowPluginName));

  AttachContent(engine::win32::ViewWindow(*_viewController->view()));
  // Shown once, with the application's first frame in it, painted before anything else runs.
  running.afterFirstFrame([this] {
    ShowNormal();
    RedrawWindow(windowHandle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  });
  return true;
}

void EngineHostWindow::OnWindowDestroyed() {
  if (_viewController) {
    // Cleared before the engine goes, so messages sent during its shutdown find no engine.
    std::unique_ptr<engine::win32::Win32ViewController> controller = std::move(_viewController);
    controller.reset();
  }
  Win32Window::OnWindowDestroyed();
}

LRESULT EngineHostWindow::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (_viewController) {
    if (auto result = _viewController->handleTopLevelWindowMessage(window, message, wparam, lparam))
      return *result;
  }
  if (message == WM_FONTCHANGE && _viewController) _viewController->engine()->reloadFonts();
  return Win32Window::HandleMessage(window, message, wparam, lparam);
}
