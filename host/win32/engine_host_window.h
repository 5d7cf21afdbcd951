#pragma once

#include <memory>

#include "engine/src/runtime/engine_project.h"
#include "engine/src/win32/win32_engine_host.h"
#include "host/win32/win32_window.h"

// The top-level window filled with the UI engine: once the native window exists it starts the
// engine with the project, registers the native plugins, makes the engine's view its content,
// shows itself when the first frame is drawn, and gives the engine the first look at every
// message.
class EngineHostWindow : public Win32Window {
 public:
  explicit EngineHostWindow(const engine::EngineProject& project);
  ~EngineHostWindow() override;

 protected:
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
  bool OnWindowCreated() override;
  void OnWindowDestroyed() override;

 private:
  engine::EngineProject _project;
  std::unique_ptr<engine::win32::Win32ViewController> _viewController;
};
