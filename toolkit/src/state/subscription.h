#pragma once

#include <functional>
#include <utility>

namespace toolkit {

// Keeps a listener registered for as long as it lives. Move-only; cancel() or destruction removes
// the listener. Safe to outlive the container it came from.
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> cancel) : _cancel(std::move(cancel)) {}
  Subscription(Subscription&& other) noexcept : _cancel(std::exchange(other._cancel, nullptr)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      cancel();
      _cancel = std::exchange(other._cancel, nullptr);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { cancel(); }

  void cancel() {
    if (_cancel) std::exchange(_cancel, nullptr)();
  }

 private:
  std::function<void()> _cancel;
};

}  // namespace toolkit
