#pragma once

#include <chrono>
#include <cstdint>

namespace engine {

// Microseconds on a monotonic clock. The headless backend and tests use a FakeClock that only
// moves when told to.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual int64_t nowMicros() const = 0;
};

class SystemClock final : public Clock {
 public:
  int64_t nowMicros() const override {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
};

class FakeClock final : public Clock {
 public:
  int64_t nowMicros() const override { return _now; }
  void advance(int64_t micros) { _now += micros; }

 private:
  int64_t _now = 1'000'000;
};

}  // namespace engine
