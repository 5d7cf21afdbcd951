#include "engine/src/runtime/channels.h"

#include <memory>

namespace engine {

void ChannelRegistry::setHandler(const std::string& channel, Handler handler) {
  if (handler) {
    handlers_[channel] = std::move(handler);
  } else {
    handlers_.erase(channel);
  }
}

bool ChannelRegistry::hasHandler(const std::string& channel) const {
  return handlers_.count(channel) != 0;
}

void ChannelRegistry::invoke(const std::string& channel, const std::string& method,
                             const std::string& arguments, Reply reply) const {
  auto it = handlers_.find(channel);
  if (it == handlers_.end()) {
    reply(Result::error("no handler on channel " + channel));
    return;
  }
  // A handler that answers twice would hand the caller two outcomes for one call.
  auto answered = std::make_shared<bool>(false);
  it->second(method, arguments, [reply = std::move(reply), answered](const Result& result) {
    if (*answered) return;
    *answered = true;
    reply(result);
  });
}

}  // namespace engine
