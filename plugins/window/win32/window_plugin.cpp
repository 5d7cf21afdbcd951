/*
 * Carries out the application's window requests on the host's top-level window and answers some of
 * that window's messages. Options either take effect at once, like styles, bounds and title, or
 * are stored, like size limits and background, for handleTopLevelMessage to use whenever the
 * system asks. Sizes arrive in logical pixels and are converted with the window's current DPI. A
 * named mutex decides which copy is the running one, and a window property lets a later copy find
 * its window. Registration connects both paths to one plugin.
 */
#include "plugins/window/win32/window_plugin.h"

#include <memory>

#include "engine/src/base/win32/wide.h"
#include "engine/src/win32/win32_dpi.h"
#include "engine/src/win32/win32_engine_host.h"
#include "plugins/window/window_placement.h"

namespace plugins::win32 {

namespace {

using Result = engine::ChannelRegistry::Result;

// 96 DPI is scale 1, so 144 DPI gives 1.5 and a logical width of 680 becomes 1020 pixels.
double WindowScale(HWND window) { return engine::win32::WindowDpi(window) / 96.0; }

// Changes just the given bits and skips the write when nothing differs. Frame styles are cached by
// the system, so the caller must follow up with SWP_FRAMECHANGED.
void SetStyleBits(HWND window, int which, LONG_PTR bits, bool on) {
  const LONG_PTR style = GetWindowLongPtrW(window, which);
  const LONG_PTR wanted = on ? (style | bits) : (style & ~bits);
  if (wanted != style) SetWindowLongPtrW(window, which, wanted);
}

}  // namespace

// The other requests use the window without checking for null, so this has to be asked before
// them.
std::optional<std::string> WindowPlugin::unavailable() {
  if (_window()) return std::nullopt;
  return "there is no window yet";
}

void WindowPlugin::show(std::function<void()> shown) {
  const HWND window = _window();
  // May run after show has returned, so it owns copies of the handle and the callback. The
  // callback comes after ShowWindow, so its caller hears back once the window was told to show.
  auto showNow = [window, shown = std::move(shown)] {
    // SW_SHOW would leave a minimized window minimized.
    ShowWindow(window, IsIconic(window) ? SW_RESTORE : SW_SHOW);
    shown();
  };
  if (_afterFirstFrame) {
    _afterFirstFrame(showNow);
  } else {
    showNow();
  }
}

void WindowPlugin::focus() { SetForegroundWindow(_window()); }

void WindowPlugin::leave() {
  // Closed from the message loop, not from inside this call, which the engine about to go is
  // running.
  PostMessageW(_window(), WM_CLOSE, 0, 0);
}

// Returns an error message, or nothing on success. Full screen is refused before anything changes,
// whereas a failing title is reported after the earlier options have taken effect.
std::optional<std::string> WindowPlugin::applyOptions(const WindowOptions& options) {
  const HWND window = _window();
  if (options.fullScreen.value_or(false)) return "full screen is not supported";
  // Limits first, so that the size set below already obeys them.
  if (options.minimumSize) _minimumSize = options.minimumSize;
  if (options.maximumSize) _maximumSize = options.maximumSize;
  if (options.backgroundArgb) _backgroundArgb = options.backgroundArgb;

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
  // Moves and resizes nothing; it makes the system recalculate the frame from the new style bits.
  // One call serves all the style changes above.
  if (frameChanged) {
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }

  RECT outer{};
  GetWindowRect(window, &outer);
  // Starting from the current bounds lets a size alone keep the position and centring alone keep
  // the size.
  PixelRect bounds{outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top};
  const double scale = WindowScale(window);
  if (options.size) {
    bounds.width = ToPhysical(options.size->width, scale);
    bounds.height = ToPhysical(options.size->height, scale);
  }
  if (options.center) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    // Uses the monitor the window is on or nearest to. A 1100 by 760 window on a 1920 by 1040 work
    // area at the origin lands at 410, 140. If the query fails, the old position stays.
    if (GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) {
      const RECT& work = monitor.rcWork;
      bounds = CenteredIn({work.left, work.top, work.right - work.left, work.bottom - work.top},
                          bounds.width, bounds.height);
    }
  }
  if (options.size || options.center) {
    SetWindowPos(window, nullptr, bounds.x, bounds.y, bounds.width, bounds.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (options.keepAbove) setKeepAbove(*options.keepAbove);
  if (options.title) {
    if (!SetWindowTextW(window, engine::toWide(*options.title).c_str())) {
      return "the title could not be set";
    }
  }
  // Requests an erase with the next paint, where handleTopLevelMessage applies the new colour.
  if (options.backgroundArgb) InvalidateRect(window, nullptr, TRUE);
  return std::nullopt;
}

WindowPlugin::~WindowPlugin() {
  if (_instanceMutex) CloseHandle(_instanceMutex);
}

namespace {

// Marks the running copy's window with its application, among the host's windows.
std::wstring InstanceProperty(const std::string& id) {
  return L"Korvel.Instance." + engine::toWide(id);
}

// Travels through EnumWindows as a pointer. It can live on the caller's stack because the
// enumeration ends before that call returns.
struct InstanceSearch {
  HWND self;
  std::wstring className;
  std::wstring property;
  HWND found = nullptr;
};

// TRUE moves on to the next window; FALSE stops at the first match. A match has the same window
// class and carries the property for this id.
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

bool WindowPlugin::claimSingleInstance(const std::string& id) {
  const HWND window = _window();
  // Creating the mutex again would report this plugin's own one as existing, and it would lose to
  // itself.
  if (_instanceMutex) return true;
  // A named object in the session: it exists as long as a copy runs, and the system removes it
  // with the last process holding it, so a crashed copy never blocks a start.
  const std::wstring name = L"Local\\Korvel." + engine::toWide(id) + L".instance";
  HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
  // Must be read straight after CreateMutexW, before another call replaces the error code. An
  // existing mutex still yields a valid handle.
  const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
  const std::wstring property = InstanceProperty(id);
  if (mutex && !existed) {
    _instanceMutex = mutex;
    _instanceProperty = property;
    // The value 1 is a mere mark: GetPropW returns null for a missing property, so it has to be
    // non-zero.
    SetPropW(window, property.c_str(), reinterpret_cast<HANDLE>(1));
    return true;
  }
  // A losing copy must let go at once, or its handle would keep the name taken after the running
  // copy has gone.
  if (mutex) CloseHandle(mutex);
  // Without a name of its own (refused by the system) this copy just runs.
  if (!existed) return true;
  InstanceSearch search{window, {}, property};
  wchar_t className[256];
  const int length = GetClassNameW(window, className, 256);
  // If the class name cannot be read it stays empty and matches no window, so the search finds
  // nothing.
  if (length > 0) search.className.assign(className, static_cast<size_t>(length));
  EnumWindows(FindInstanceWindow, reinterpret_cast<LPARAM>(&search));
  // A running copy still hidden is starting and shows itself; a shown one comes forward.
  if (search.found && IsWindowVisible(search.found)) {
    // Taking the foreground does not restore a minimized window, so that comes first.
    if (IsIconic(search.found)) ShowWindow(search.found, SW_RESTORE);
    SetForegroundWindow(search.found);
  }
  return false;
}

// SWP_NOZORDER must stay out of these flags, since it would make the system ignore the topmost
// choice.
void WindowPlugin::setKeepAbove(bool above) {
  SetWindowPos(_window(), above ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// A value is the final answer to the message; nothing leaves it to the host.
std::optional<LRESULT> WindowPlugin::handleTopLevelMessage(HWND window, UINT message, WPARAM wparam,
                                                           LPARAM lparam) {
  if (message == WM_GETMINMAXINFO && (_minimumSize || _maximumSize)) {
    auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
    // Taken anew for each message, so the limits follow the window to a monitor with another DPI.
    const double scale = WindowScale(window);
    if (_minimumSize) {
      info->ptMinTrackSize.x = ToPhysical(_minimumSize->width, scale);
      info->ptMinTrackSize.y = ToPhysical(_minimumSize->height, scale);
    }
    if (_maximumSize) {
      info->ptMaxTrackSize.x = ToPhysical(_maximumSize->width, scale);
      info->ptMaxTrackSize.y = ToPhysical(_maximumSize->height, scale);
    }
    return 0;
  }
  // The property has to be removed while the window still exists. No answer is given, so the host
  // still sees the message.
  if (message == WM_DESTROY && !_instanceProperty.empty()) {
    RemovePropW(window, _instanceProperty.c_str());
  }
  if (message == WM_ERASEBKGND && _backgroundArgb) {
    const uint32_t argb = *_backgroundArgb;
    // A transparent background is no background: the view covers the client area, and erasing
    // first would only flash.
    if ((argb >> 24) != 0) {
      RECT area{};
      GetClientRect(window, &area);
      // The bytes are alpha, red, green and blue from the top: 0xFF102030 paints RGB(16, 32, 48).
      // Alpha is only compared with zero, so a half-transparent colour is painted solid.
      HBRUSH brush = CreateSolidBrush(RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF));
      FillRect(reinterpret_cast<HDC>(wparam), &area, brush);
      // A brush is made for each erase and would leak a GDI object if kept.
      DeleteObject(brush);
    }
    return 1;
  }
  return std::nullopt;
}

void RegisterWindowPlugin(engine::win32::Win32PluginRegistrar& registrar) {
  engine::win32::Win32PluginRegistrar* r = &registrar;
  auto plugin = std::make_shared<WindowPlugin>([r] { return r->topLevelWindow(); });
  plugin->setAfterFirstFrame(
      [r](std::function<void()> callback) { r->afterFirstFrame(std::move(callback)); });
  // The handlers hold weak references so that they do not prolong the plugin's life; lock keeps it
  // alive for the length of one call.
  std::weak_ptr<WindowPlugin> weak = plugin;
  registrar.channels().setHandler(kWindowChannel,
                                  [weak](const std::string& method, const std::string& arguments,
                                         engine::ChannelRegistry::Reply reply) {
                                    if (auto p = weak.lock()) {
                                      p->handle(method, arguments, reply);
                                    } else {
                                      reply(Result::error("the window plugin has shut down"));
                                    }
                                  });
  registrar.addTopLevelMessageDelegate(
      [weak](HWND window, UINT message, WPARAM wparam, LPARAM lparam) -> std::optional<LRESULT> {
        if (auto p = weak.lock()) return p->handleTopLevelMessage(window, message, wparam, lparam);
        return std::nullopt;
      });
  // The local pointer ends with this function, so the registrar has to hold the plugin or both
  // handlers would find it gone.
  registrar.keep(plugin);
}

}  // namespace plugins::win32
