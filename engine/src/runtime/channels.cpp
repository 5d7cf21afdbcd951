/*
 * Keeps one handler per channel name and passes each call to it, with a wrapped reply that lets
 * only the first answer through.
 */
#include "engine/src/runtime/channels.h"

#include <memory>

namespace engine {

void ChannelRegistry::setHandler(const std::string& channel, Handler handler) {
  if (handler) {
    _handlers[channel] = std::move(handler);
  } else {
    _handlers.erase(channel);
  }
}

bool ChannelRegistry::hasHandler(const std::string& channel) const {
  return _handlers.count(channel) != 0;
}

void ChannelRegistry::invoke(const std::string& channel, const std::string& method,
                             const std::string& arguments, Reply reply) const {
  auto it = _handlers.find(channel);
  if (it == _handlers.end()) {
    reply(Result::error("no handler on channel " + channel));
    return;
  }
  // A handler that answers twice would hand the caller two outcomes for one call.
  auto answered = std::make_shared<bool>(false);
  // The flag sits behind a shared_ptr because copying a std::function copies its captures: every
  // copy of this reply must see the same flag.
  it->second(method, arguments, [reply = std::move(reply), answered](const Result& result) {
    if (*answered) return;
    *answered = true;
    reply(result);
  });
}

}  // namespace engine
