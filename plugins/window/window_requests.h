#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/src/runtime/channels.h"
#include "plugins/window/window_options.h"

namespace plugins {

// What the window channel asks of the top-level window. Each platform carries the requests out;
// reading the arguments and answering is the same everywhere, in HandleWindowRequest.
class WindowRequests {
 public:
  virtual ~WindowRequests() = default;

  // Why no request can be carried out now (no window yet), or nothing.
  virtual std::optional<std::string> unavailable() = 0;
  // An error message, or nothing when every option was applied.
  virtual std::optional<std::string> applyOptions(const WindowOptions& options) = 0;
  // Shows the window, never before the application's first frame is out (it would appear
  // empty), then calls `shown`.
  virtual void show(std::function<void()> shown) = 0;
  virtual void focus() = 0;
  virtual void setKeepAbove(bool above) = 0;
  // True when this is the only running copy of `id`; else the running copy comes forward.
  virtual bool claimSingleInstance(const std::string& id) = 0;
  // Closes this copy's window, after its answer: the host ends when its window goes.
  virtual void leave() = 0;
};

// Answers one request of the window channel exactly once, carrying it out on `window`.
void HandleWindowRequest(WindowRequests& window, const std::string& method,
                         const std::string& arguments, const engine::ChannelRegistry::Reply& reply);

}  // namespace plugins
