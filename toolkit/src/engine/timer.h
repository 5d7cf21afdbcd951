#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "toolkit/src/engine/engine.h"

namespace toolkit {

// A timer on the engine's run loop, cancelled when the handle is dropped. Periodic timers fire
// every period after the start, each tick scheduled from the previous one's due time so that
// they do not drift.
class Timer {
 public:
  Timer() = default;
  static Timer once(Engine& engine, std::chrono::microseconds delay, std::function<void()> fire);
  static Timer periodic(Engine& engine, std::chrono::microseconds period,
                        std::function<void()> tick);
  Timer(Timer&&) noexcept = default;
  Timer& operator=(Timer&& other) noexcept {
    if (this != &other) {
      cancel();
      _state = std::move(other._state);
    }
    return *this;
  }
  ~Timer() { cancel(); }

  void cancel();
  bool isActive() const { return _state && _state->active; }

 private:
  struct State {
    Engine* engine = nullptr;
    std::uint64_t id = 0;
    bool active = true;
    bool periodic = false;
    std::int64_t due = 0;
    std::int64_t period = 0;
    std::function<void()> fire;
  };
  static void _schedule(const std::shared_ptr<State>& state);

  std::shared_ptr<State> _state{};
};

}  // namespace toolkit
