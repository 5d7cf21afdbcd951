#pragma once

#include <windows.h>

namespace engine::win32 {

// The DPI of a monitor (96 = 100 %). Systems without per-monitor DPI give the system DPI.
unsigned MonitorDpi(HMONITOR monitor);
// The DPI of the monitor a window is on, as the window sees it.
unsigned WindowDpi(HWND window);

}  // namespace engine::win32
