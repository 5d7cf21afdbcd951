#pragma once

#include <functional>
#include <string>
#include <unordered_map>

namespace engine {

// Named channels between the application and the native side (plugins and the engine's own
// services). A call names a method and carries JSON arguments; the handler answers exactly once,
// now or later, on the UI thread, with a JSON result or an error message.
class ChannelRegistry {
 public:
  struct Result {
    bool ok = true;
    std::string value;  // JSON when ok, otherwise the error message
    static Result success(std::string json = "null") { return {true, std::move(json)}; }
    static Result error(std::string message) { return {false, std::move(message)}; }
  };
  using Reply = std::function<void(const Result&)>;
  using Handler =
      std::function<void(const std::string& method, const std::string& arguments, Reply reply)>;

  // Installs (or, with an empty handler, removes) the handler of a channel.
  void setHandler(const std::string& channel, Handler handler);
  bool hasHandler(const std::string& channel) const;

  // A channel nobody handles answers at once with an error naming it, as a missing plugin would.
  void invoke(const std::string& channel, const std::string& method, const std::string& arguments,
              Reply reply) const;

 private:
  std::unordered_map<std::string, Handler> _handlers;
};

}  // namespace engine
