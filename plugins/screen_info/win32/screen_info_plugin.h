#pragma once

#include <vector>

#include "plugins/screen_info/screen_info.h"

namespace engine::win32 {
class Win32PluginRegistrar;
}

namespace plugins::win32 {

// Every monitor of the desktop: bounds, work area, scale and which one is primary.
std::vector<Display> CurrentDisplays();

// Installs the plugin on the engine's screen-information channel.
void RegisterScreenInfoPlugin(engine::win32::Win32PluginRegistrar& registrar);

}  // namespace plugins::win32
