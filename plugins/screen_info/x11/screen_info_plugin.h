#pragma once

#include "engine/src/x11/x11_engine_host.h"

namespace plugins::x11 {

// The native side of screen information on X11: answers "getDisplays" on its channel.
void registerScreenInfoPlugin(engine::x11::X11PluginRegistrar& registrar);

}  // namespace plugins::x11
