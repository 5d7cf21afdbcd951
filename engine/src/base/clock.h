#pragma once

#include <chrono>

namespace engine {

// Monotonic time since an arbitrary start. Animations and timers read it through this
// interface so that tests can replace it.
class Clock {
 public:
  using Duration = std::chrono::nanoseconds;
  virtual ~Clock() = default;
  virtual Duration now() const = 0;
};

class SteadyClock final : public Clock {
 public:
  Duration now() const override {
    return std::chrono::duration_cast<Duration>(
        std::chrono::steady_clock::now().time_since_epoch());
  }
};

// Time that moves only when told to.
class FakeClock final : public Clock {
 public:
  Duration now() const override { return now_; }
  void set(Duration t) { now_ = t; }
  void advance(Duration d) { now_ += d; }

 private:
  Duration now_{0};
};

}  // namespace engine
