/*
 * Answers requests on the screen information channel by querying the monitors afresh for
 * getDisplays and replying with them as JSON; another method name gets an error.
 */
#include "plugins/screen_info/x11/screen_info_plugin.h"

#include "engine/src/runtime/channels.h"
#include "plugins/screen_info/screen_info.h"
#include "plugins/screen_info/x11/monitors.h"

namespace plugins::x11 {

void registerScreenInfoPlugin(engine::x11::X11PluginRegistrar& registrar) {
  using Result = engine::ChannelRegistry::Result;
  // The handler outlives this call, so it holds a copy of this pointer; the registrar must exist
  // as long as requests can arrive.
  auto* r = &registrar;
  registrar.channels().setHandler(
      kScreenInfoChannel, [r](const std::string& method, const std::string&,
                              const engine::ChannelRegistry::Reply& reply) {
        if (method != "getDisplays") {
          reply(Result::error("unknown method " + method));
          return;
        }
        reply(Result::success(displaysToJson(queryDisplays(r->display(), r->scale()))));
      });
}

}  // namespace plugins::x11
