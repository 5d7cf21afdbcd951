#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "engine/src/runtime/channels.h"
#include "plugins/window_manager/window_options.h"

namespace engine::win32 {
class Win32PluginRegistrar;
}

namespace plugins::win32 {

// The native side of the window-management channel for the top-level window that holds the
// engine's view: options before the first show (size, centring on the monitor's work area,
// minimum and maximum size, background, taskbar button, title, title bar), show, focus and
// always on top.
class WindowManagerPlugin {
 public:
  // `window` finds the top-level window when a request needs it.
  explicit WindowManagerPlugin(std::function<HWND()> window) : window_(std::move(window)) {}
  ~WindowManagerPlugin();
  WindowManagerPlugin(const WindowManagerPlugin&) = delete;
  WindowManagerPlugin& operator=(const WindowManagerPlugin&) = delete;

  // What show waits for: the application's first frame. Without it show acts at once.
  void setAfterFirstFrame(std::function<void(std::function<void()>)> afterFirstFrame) {
    afterFirstFrame_ = std::move(afterFirstFrame);
  }

  void handle(const std::string& method, const std::string& arguments,
              const engine::ChannelRegistry::Reply& reply);
  // The top-level window's messages: the size limits (WM_GETMINMAXINFO) and the background.
  std::optional<LRESULT> handleTopLevelMessage(HWND window, UINT message, WPARAM wparam,
                                               LPARAM lparam);

 private:
  // An error message, or nothing when every option was applied.
  std::optional<std::string> apply(HWND window, const WindowOptions& options);
  void setAlwaysOnTop(HWND window, bool onTop);
  // True when this is the only copy; else the running copy's window is brought to the front.
  bool claimSingleInstance(HWND window, const std::string& id);

  std::function<HWND()> window_;
  std::function<void(std::function<void()>)> afterFirstFrame_;
  // Held while the program runs; the system lets go of it when the process ends, however.
  HANDLE instanceMutex_ = nullptr;
  std::wstring instanceProperty_;
  std::optional<WindowSize> minimumSize_;
  std::optional<WindowSize> maximumSize_;
  std::optional<uint32_t> backgroundArgb_;
};

// Installs the plugin on the engine's window-management channel.
void RegisterWindowManagerPlugin(engine::win32::Win32PluginRegistrar& registrar);

}  // namespace plugins::win32
