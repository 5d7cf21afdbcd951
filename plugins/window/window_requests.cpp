/*
 * Turns one channel message, a method name and a JSON text, into a call on a WindowRequests and a
 * reply. Apart from prepare, a request goes on only when unavailable() has nothing to report, so
 * the later branches can count on a window. Arguments are checked before the window is touched,
 * and bad ones end in an error reply.
 */
#include "plugins/window/window_requests.h"

#include <nlohmann/json.hpp>

namespace plugins {

using Result = engine::ChannelRegistry::Result;

void HandleWindowRequest(WindowRequests& window, const std::string& method,
                         const std::string& arguments,
                         const engine::ChannelRegistry::Reply& reply) {
  // Whether the plugin is there at all is what the application asks first; a window is not needed.
  if (method == "prepare") {
    reply(Result::success());
    return;
  }
  if (auto why = window.unavailable()) {
    reply(Result::error(*why));
    return;
  }
  if (method == "applyOptions") {
    const auto options = WindowOptions::fromJson(arguments);
    if (!options) {
      reply(Result::error("applyOptions: the options are not a window-options object"));
      return;
    }
    // Answered only now, with every option in effect: the application shows the window next.
    const auto failure = window.applyOptions(*options);
    reply(failure ? Result::error(*failure) : Result::success());
  } else if (method == "show") {
    // The callback holds its own copy of reply, because it may run after this function has
    // returned.
    window.show([reply] { reply(Result::success()); });
  } else if (method == "focus") {
    window.focus();
    reply(Result::success());
  } else if (method == "setKeepAbove") {
    // With exceptions switched off, malformed text gives a discarded value, which is no object and
    // so gets the same error reply.
    const auto parsed = nlohmann::json::parse(arguments, nullptr, false);
    if (!parsed.is_object() || !parsed.contains("value") || !parsed["value"].is_boolean()) {
      reply(Result::error("setKeepAbove: expected {\"value\": true|false}"));
      return;
    }
    window.setKeepAbove(parsed["value"].get<bool>());
    reply(Result::success());
  } else if (method == "claimSingleInstance") {
    const auto id = SingleInstanceId(arguments);
    if (!id) {
      reply(Result::error("claimSingleInstance: expected {\"id\": an application id}"));
      return;
    }
    const bool only = window.claimSingleInstance(*id);
    reply(Result::success(only ? "true" : "false"));
    if (!only) window.leave();
  } else {
    reply(Result::error("unknown method " + method));
  }
}

}  // namespace plugins
