#pragma once

#include <memory>

#include "engine/src/runtime/engine_project.h"
#include "engine/src/x11/x11_engine_host.h"
#include "host/x11/x11_window.h"

// The top-level window filled with the engine: starts it with the project when the native
// window exists, registers the native plugins, makes the engine's view its content, shows itself
// at the first frame, and gives the engine the first look at every event.
class EngineHostWindow : public X11Window {
 public:
  EngineHostWindow(Display* display, engine::x11::RunLoop& loop, engine::EngineProject project);
  ~EngineHostWindow() override;

 protected:
  void HandleEvent(XEvent& event) override;
  bool OnWindowCreated() override;
  void OnWindowDestroyed() override;

 private:
  engine::EngineProject _project;
  std::unique_ptr<engine::x11::X11ViewController> _viewController;
};
