#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "engine/src/runtime/channels.h"
#include "plugins/window/window_options.h"
#include "plugins/window/window_requests.h"

namespace engine::win32 {
class Win32PluginRegistrar;
}

namespace plugins::win32 {

// The native side of the window channel for the top-level window that holds the engine's view:
// options before the first show (size, centring on the monitor's work area, minimum and maximum
// size, background, taskbar button, title, title bar), show, focus, keep above and one copy.
class WindowPlugin final : public WindowRequests {
 public:
  // `window` finds the top-level window when a request needs it.
  explicit WindowPlugin(std::function<HWND()> window) : _window(std::move(window)) {}
  ~WindowPlugin() override;
  WindowPlugin(const WindowPlugin&) = delete;
  WindowPlugin& operator=(const WindowPlugin&) = delete;

  // What show waits for: the application's first frame. Without it show acts at once.
  void setAfterFirstFrame(std::function<void(std::function<void()>)> afterFirstFrame) {
    _afterFirstFrame = std::move(afterFirstFrame);
  }

  void handle(const std::string& method, const std::string& arguments,
              const engine::ChannelRegistry::Reply& reply) {
    HandleWindowRequest(*this, method, arguments, reply);
  }
  // The top-level window's messages: the size limits (WM_GETMINMAXINFO) and the background.
  std::optional<LRESULT> handleTopLevelMessage(HWND window, UINT message, WPARAM wparam,
                                               LPARAM lparam);

  std::optional<std::string> unavailable() override;
  std::optional<std::string> applyOptions(const WindowOptions& options) override;
  void show(std::function<void()> shown) override;
  void focus() override;
  void setKeepAbove(bool above) override;
  bool claimSingleInstance(const std::string& id) override;
  void leave() override;

 private:
  std::function<HWND()> _window;
  std::function<void(std::function<void()>)> _afterFirstFrame;
  // Held while the program runs; the system lets go of it when the process ends, however.
  HANDLE _instanceMutex = nullptr;
  std::wstring _instanceProperty;
  std::optional<WindowSize> _minimumSize;
  std::optional<WindowSize> _maximumSize;
  std::optional<uint32_t> _backgroundArgb;
};

// Installs the plugin on the engine's window channel.
void RegisterWindowPlugin(engine::win32::Win32PluginRegistrar& registrar);

}  // namespace plugins::win32
