#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine {

// What waits for the application's first frame to be on screen (the host showing its window,
// the window plugin's show). The platform says when that is; it comes once.
class FirstFrame {
 public:
  // Runs `callback` when the first frame is out, at once when it already is.
  void then(std::function<void()> callback) {
    if (out_) {
      callback();
      return;
    }
    waiters_.push_back(std::move(callback));
  }
  bool out() const { return out_; }
  // The first frame is on screen: every waiter runs, in the order it came.
  void arrived() {
    if (out_) return;
    out_ = true;
    auto waiters = std::exchange(waiters_, {});
    for (auto& waiter : waiters) waiter();
  }

 private:
  std::vector<std::function<void()>> waiters_;
  bool out_ = false;
};

}  // namespace engine
