/*
 * Carries out window requests from a channel on a Win32 top-level window. handle reads the method
 * and its JSON arguments and answers through reply, leaving the window options to apply. Size
 * limits and the background colour are only stored there; they take effect when
 * handleTopLevelMessage answers the messages Windows sends about them. A single-instance claim
 * rests on a named mutex, and a window property lets a later copy find the running one's window.
 * RegisterWindowManagerPlugin connects both entry points to the host.
 */
#include "plugins/window_manager/win32/window_manager_plugin.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "engine/src/base/win32/wide.h"
#include "engine/src/win32/win32_dpi.h"
#include "engine/src/win32/win32_engine_host.h"
#include "plugins/window_manager/window_placement.h"

namespace plugins::win32 {

namespace {

using Result = engine::ChannelRegistry::Result;

// Windows counts 96 DPI as 100 %, so a window at 144 DPI gives 1.5.
double WindowScale(HWND window) { return engine::win32::WindowDpi(window) / 96.0; }

// Changes only the given bits and leaves the rest of the style alone. A changed frame style shows
// only after a SetWindowPos with SWP_FRAMECHANGED, which apply sends once for all its changes.
void SetStyleBits(HWND window, int which, LONG_PTR bits, bool on) {
  const LONG_PTR style = GetWindowLongPtrW(window, which);
  const LONG_PTR wanted = on ? (style | bits) : (style & ~bits);
  if (wanted != style) SetWindowLongPtrW(window, which, wanted);
}

}  // namespace

void WindowManagerPlugin::handle(const std::string& method, const std::string& arguments,
                                 const engine::ChannelRegistry::Reply& reply) {
  // Looked up anew for each request, since the plugin can be registered before the window exists.
  const HWND window = window_();
  if (!window) {
    reply(Result::error("there is no window yet"));
    return;
  }
  if (method == "ensureInitialized") {
    reply(Result::success());
  } else if (method == "waitUntilReadyToShow") {
    const auto options = WindowOptions::fromJson(arguments);
    if (!options) {
      reply(Result::error("waitUntilReadyToShow: the options are not a window-options object"));
      return;
    }
    // A failure does not roll back the options applied before it.
    if (auto failure = apply(window, *options)) {
      reply(Result::error(*failure));
      return;
    }
    // Answered only now, with every option in effect: the application shows the window next.
    reply(Result::success());
  } else if (method == "show") {
    // Captures by value, as it may run after handle has returned; the reply then waits until the
    // window has been shown.
    auto showNow = [window, reply] {
      // SW_SHOW would leave a minimised window minimised.
      ShowWindow(window, IsIconic(window) ? SW_RESTORE : SW_SHOW);
      reply(Result::success());
    };
    // Never before the application's first frame is out: the window would appear empty.
    if (afterFirstFrame_) {
      afterFirstFrame_(showNow);
    } else {
      showNow();
    }
  } else if (method == "claimSingleInstance") {
    const auto id = SingleInstanceId(arguments);
    if (!id) {
      reply(Result::error("claimSingleInstance: expected {\"id\": an application id}"));
      return;
    }
    const bool only = claimSingleInstance(window, *id);
    reply(Result::success(only ? "true" : "false"));
    // The second copy leaves without a window: the host ends when its window goes. Closed from
    // the message loop, not from inside this call, which the engine about to go is running.
    if (!only) PostMessageW(window, WM_CLOSE, 0, 0);
  } else if (method == "focus") {
    SetForegroundWindow(window);
    reply(Result::success());
  } else if (method == "setAlwaysOnTop") {
    const auto parsed = nlohmann::json::parse(arguments, nullptr, false);
    if (!parsed.is_object() || !parsed.contains("value") || !parsed["value"].is_boolean()) {
      reply(Result::error("setAlwaysOnTop: expected {\"value\": true|false}"));
      return;
    }
    setAlwaysOnTop(window, parsed["value"].get<bool>());
    reply(Result::success());
  } else {
    reply(Result::error("unknown method " + method));
  }
}

std::optional<std::string> WindowManagerPlugin::apply(HWND window, const WindowOptions& options) {
  // Refused before anything is changed. An absent option and an explicit false both pass.
  if (options.fullScreen.value_or(false)) return "full screen is not supported";
  // Limits first, so that the size set below already obeys them.
  if (options.minimumSize) minimumSize_ = options.minimumSize;
  // An absent limit keeps its earlier value. Limits stay in logical units and are converted at
  // each WM_GETMINMAXINFO, so they follow the window to a monitor with another scale.
  if (options.maximumSize) maximumSize_ = options.maximumSize;
  if (options.backgroundArgb) backgroundArgb_ = options.backgroundArgb;

  bool frameChanged = false;
  if (options.titleBarStyle) {
    // "hidden" keeps the frame for resizing but drops the caption.
    SetStyleBits(window, GWL_STYLE, WS_CAPTION, *options.titleBarStyle != "hidden");
    frameChanged = true;
  }
  if (options.windowButtonsVisible) {
    SetStyleBits(window, GWL_STYLE, WS_MINIMIZEBOX | WS_MAXIMIZEBOX, *options.windowButtonsVisible);
    frameChanged = true;
  }
  if (options.skipTaskbar) {
    // A tool window has no taskbar button; an application window always has one.
    SetStyleBits(window, GWL_EXSTYLE, WS_EX_TOOLWINDOW, *options.skipTaskbar);
    SetStyleBits(window, GWL_EXSTYLE, WS_EX_APPWINDOW, !*options.skipTaskbar);
    frameChanged = true;
  }
  // Windows caches the frame's measurements, so the new styles need this call even though
  // position, size and stacking order stay as they are.
  if (frameChanged) {
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }

  RECT outer{};
  GetWindowRect(window, &outer);
  // Starts from the current outer rectangle, so that centring without a size keeps the size, and a
  // size without centring keeps the position.
  PixelRect bounds{outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top};
  const double scale = WindowScale(window);
  if (options.size) {
    // The size includes the frame, as SetWindowPos expects. At scale 1.5, 800 by 600 becomes 1200
    // by 900.
    bounds.width = ToPhysical(options.size->width, scale);
    bounds.height = ToPhysical(options.size->height, scale);
  }
  if (options.center) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) {
      const RECT& work = monitor.rcWork;
      // In a work area of 1920 by 1040 at the origin, a 1200 by 900 window goes to x = 360, y =
      // 70. If the monitor query fails, the old position stands.
      bounds = CenteredIn({work.left, work.top, work.right - work.left, work.bottom - work.top},
                          bounds.width, bounds.height);
    }
  }
  if (options.size || options.center) {
    SetWindowPos(window, nullptr, bounds.x, bounds.y, bounds.width, bounds.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (options.alwaysOnTop) setAlwaysOnTop(window, *options.alwaysOnTop);
  if (options.title) {
    if (!SetWindowTextW(window, engine::toWide(*options.title).c_str())) {
      return "the title could not be set";
    }
  }
  // TRUE asks for an erase, and the resulting WM_ERASEBKGND paints the new colour.
  if (options.backgroundArgb) InvalidateRect(window, nullptr, TRUE);
  return std::nullopt;
}

WindowManagerPlugin::~WindowManagerPlugin() {
  if (instanceMutex_) CloseHandle(instanceMutex_);
}

namespace {

// Marks the running copy's window with its application, among the host's windows.
std::wstring InstanceProperty(const std::string& id) {
  return L"Korvel.Instance." + engine::toWide(id);
}

// Carries the search's input and its result through the single parameter EnumWindows passes on;
// found stays null when no window matches.
struct InstanceSearch {
  HWND self;
  std::wstring className;
  std::wstring property;
  HWND found = nullptr;
};

// TRUE continues the enumeration and FALSE ends it at the first match. A candidate must have both
// the same window class and the property; one whose class name can't be read is passed over.
BOOL CALLBACK FindInstanceWindow(HWND candidate, LPARAM parameter) {
  auto* search = reinterpret_cast<InstanceSearch*>(parameter);
  if (candidate == search->self) return TRUE;
  wchar_t name[256];
  const int length = GetClassNameW(candidate, name, 256);
  if (length <= 0 || search->className != std::wstring(name, static_cast<size_t>(length))) {
    return TRUE;
  }
  if (!GetPropW(candidate, search->property.c_str())) return TRUE;
  search->found = candidate;
  return FALSE;
}

}  // namespace

bool WindowManagerPlugin::claimSingleInstance(HWND window, const std::string& id) {
  // A repeated claim would otherwise find this process's own mutex and take it for another copy.
  if (instanceMutex_) return true;
  // A named object in the session: it exists as long as a copy runs, and the system removes it
  // with the last process holding it, so a crashed copy never blocks a start.
  const std::wstring name = L"Local\\Korvel." + engine::toWide(id) + L".instance";
  // The mutex is never waited on or owned; only the existence of its name counts.
  HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
  // Read straight after the creation, before another call can overwrite the error code. For an
  // existing name the call still returns a valid handle, so the handle alone can't tell the cases
  // apart.
  const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
  const std::wstring property = InstanceProperty(id);
  if (mutex && !existed) {
    instanceMutex_ = mutex;
    instanceProperty_ = property;
    // The value 1 only has to be non-null, because GetPropW returns null for a missing property.
    SetPropW(window, property.c_str(), reinterpret_cast<HANDLE>(1));
    return true;
  }
  // Held any longer, this handle would keep the name alive after the running copy had ended.
  if (mutex) CloseHandle(mutex);
  // Without a name of its own (refused by the system) this copy just runs.
  if (!existed) return true;
  InstanceSearch search{window, {}, property};
  wchar_t className[256];
  const int length = GetClassNameW(window, className, 256);
  if (length > 0) search.className.assign(className, static_cast<size_t>(length));
  // Runs the callback before returning, so the search can live on the stack.
  EnumWindows(FindInstanceWindow, reinterpret_cast<LPARAM>(&search));
  // A running copy still hidden is starting and shows itself; a shown one comes forward.
  if (search.found && IsWindowVisible(search.found)) {
    // Restored first, since bringing a minimised window to the foreground does not open it.
    if (IsIconic(search.found)) ShowWindow(search.found, SW_RESTORE);
    SetForegroundWindow(search.found);
  }
  // The mutex alone decides: the answer is false even when no window was found.
  return false;
}

// SWP_NOZORDER must stay out of the flags, or the topmost change would be ignored. The window is
// not activated.
void WindowManagerPlugin::setAlwaysOnTop(HWND window, bool onTop) {
  SetWindowPos(window, onTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// A returned value is the answer to the message; nothing leaves it to further handling.
std::optional<LRESULT> WindowManagerPlugin::handleTopLevelMessage(HWND window, UINT message,
                                                                  WPARAM wparam, LPARAM lparam) {
  if (message == WM_GETMINMAXINFO && (minimumSize_ || maximumSize_)) {
    auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
    const double scale = WindowScale(window);
    // Windows fills in its defaults beforehand, so a limit that is not set keeps the default. At
    // scale 1.25, a minimum of 400 by 300 becomes 500 by 375.
    if (minimumSize_) {
      info->ptMinTrackSize.x = ToPhysical(minimumSize_->width, scale);
      info->ptMinTrackSize.y = ToPhysical(minimumSize_->height, scale);
    }
    if (maximumSize_) {
      info->ptMaxTrackSize.x = ToPhysical(maximumSize_->width, scale);
      info->ptMaxTrackSize.y = ToPhysical(maximumSize_->height, scale);
    }
    return 0;
  }
  // A window's properties must be removed before it is gone. The message is not claimed, so the
  // rest of the teardown still sees it.
  if (message == WM_DESTROY && !instanceProperty_.empty()) {
    RemovePropW(window, instanceProperty_.c_str());
  }
  if (message == WM_ERASEBKGND && backgroundArgb_) {
    const uint32_t argb = *backgroundArgb_;
    // A transparent background is no background: the view covers the client area, and erasing
    // first would only flash.
    if ((argb >> 24) != 0) {
      RECT area{};
      GetClientRect(window, &area);
      // RGB puts red in the lowest byte, unlike the ARGB value, so the channels are taken out
      // singly: 0xFF336699 gives 0x33, 0x66, 0x99. Alpha is dropped, so a half-transparent colour
      // is painted solid.
      HBRUSH brush = CreateSolidBrush(RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF));
      FillRect(reinterpret_cast<HDC>(wparam), &area, brush);
      DeleteObject(brush);
    }
    // Non-zero means the background is dealt with, for the transparent case too, which keeps the
    // default erase from painting the class brush.
    return 1;
  }
  return std::nullopt;
}

void RegisterWindowManagerPlugin(engine::win32::Win32PluginRegistrar& registrar) {
  // The callbacks hold this plain pointer, so the registrar must be alive whenever they run.
  engine::win32::Win32PluginRegistrar* r = &registrar;
  auto plugin = std::make_shared<WindowManagerPlugin>([r] { return r->topLevelWindow(); });
  plugin->setAfterFirstFrame(
      [r](std::function<void()> callback) { r->afterFirstFrame(std::move(callback)); });
  // The handlers refer to the plugin weakly, so they don't prolong its life; the strong reference
  // goes to keep below.
  std::weak_ptr<WindowManagerPlugin> weak = plugin;
  registrar.channels().setHandler(kWindowManagerChannel,
                                  [weak](const std::string& method, const std::string& arguments,
                                         engine::ChannelRegistry::Reply reply) {
                                    // The locked pointer keeps the plugin alive until the call
                                    // returns.
                                    if (auto p = weak.lock()) {
                                      p->handle(method, arguments, reply);
                                    } else {
                                      reply(Result::error("the window manager has shut down"));
                                    }
                                  });
  registrar.addTopLevelMessageDelegate(
      [weak](HWND window, UINT message, WPARAM wparam, LPARAM lparam) -> std::optional<LRESULT> {
        if (auto p = weak.lock()) return p->handleTopLevelMessage(window, message, wparam, lparam);
        return std::nullopt;
      });
  registrar.keep(plugin);
}

}  // namespace plugins::win32
