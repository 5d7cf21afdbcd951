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
    if (_out) {
      callback();
      return;
    }
    _waiters.push_back(std::move(callback));
  }
  bool out() const { return _out; }
  // The first frame is on screen: every waiter runs, in the order it came.
  void arrived() {
    if (_out) return;
    _out = true;
    auto waiters = std::exchange(_waiters, {});
    for (auto& waiter : waiters) waiter();
  }

 private:
  std::vector<std::function<void()>> _waiters;
  bool _out = false;
};

}  // namespace engine
