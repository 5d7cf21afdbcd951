/*
 * Answers "getDisplays" on the screen-information channel with the desktop's monitors as JSON. The
 * handler has Windows enumerate them afresh for each request, so a changed layout shows in the
 * next answer and no state is kept in between.
 */
#include "plugins/screen_info/win32/screen_info_plugin.h"

#include <windows.h>

#include "engine/src/base/win32/wide.h"
#include "engine/src/runtime/channels.h"
#include "engine/src/win32/win32_dpi.h"
#include "engine/src/win32/win32_engine_host.h"

namespace plugins::win32 {

namespace {

// RECT's right and bottom lie just outside the area, so plain differences give the size: left
// -1920 and right 0 make x -1920, width 1920.
ScreenRect ToScreenRect(const RECT& r) {
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  auto& displays = *reinterpret_cast<std::vector<Display>*>(data);
  MONITORINFOEXW info{};
  // Must be set before the call: the size tells Windows that this is the extended structure, with
  // room for szDevice.
  info.cbSize = sizeof info;
  // TRUE carries on with the next monitor, so one that can't be described is merely left out.
  if (!GetMonitorInfoW(monitor, &info)) return TRUE;
  Display display;
  display.id = engine::fromWide(info.szDevice);
  display.bounds = ToScreenRect(info.rcMonitor);
  display.workArea = ToScreenRect(info.rcWork);
  // 96 DPI is scale 1, so 144 gives 1.5.
  display.scale = engine::win32::MonitorDpi(monitor) / 96.0;
  display.primary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
  displays.push_back(std::move(display));
  return TRUE;
}

}  // namespace

std::vector<Display> CurrentDisplays() {
  std::vector<Display> displays;
  EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&displays));
  return displays;
}

void RegisterScreenInfoPlugin(engine::win32::Win32PluginRegistrar& registrar) {
  registrar.channels().setHandler(
      kScreenInfoChannel,
      [](const std::string& method, const std::string&, engine::ChannelRegistry::Reply reply) {
        using Result = engine::ChannelRegistry::Result;
        if (method == "getDisplays") {
          reply(Result::success(displaysToJson(CurrentDisplays())));
        } else {
          reply(Result::error("unknown method " + method));
        }
      });
}

}  // namespace plugins::win32
