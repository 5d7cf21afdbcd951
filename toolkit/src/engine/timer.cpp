#include "toolkit/src/engine/timer.h"

#include <algorithm>

namespace toolkit {

Timer Timer::once(Engine& engine, std::chrono::microseconds delay, std::function<void()> fire) {
  Timer t;
  t._state = std::make_shared<State>();
  t._state->engine = &engine;
  t._state->due = engine.nowMicros() + delay.count();
  t._state->fire = std::move(fire);
  _schedule(t._state);
  return t;
}

Timer Timer::periodic(Engine& engine, std::chrono::microseconds period,
                      std::function<void()> tick) {
  Timer t;
  t._state = std::make_shared<State>();
  t._state->engine = &engine;
  t._state->periodic = true;
  t._state->period = std::max<std::int64_t>(1, period.count());
  t._state->due = engine.nowMicros() + t._state->period;
  t._state->fire = std::move(tick);
  // The engine keeps one record for all ticks; only an engine without periodic timers has each
  // tick arm the next.
  std::weak_ptr<State> weak = t._state;
  t._state->id = engine.startPeriodicTimer(t._state->period, [weak] {
    // Held while it runs: the callback may drop the last handle.
    if (auto s = weak.lock(); s && s->active) s->fire();
  });
  if (t._state->id == 0) _schedule(t._state);
  return t;
}

void Timer::_schedule(const std::shared_ptr<State>& state) {
  const std::int64_t delay = std::max<std::int64_t>(0, state->due - state->engine->nowMicros());
  std::weak_ptr<State> weak = state;
  state->id = state->engine->startTimer(delay, [weak] {
    auto s = weak.lock();
    if (!s || !s->active) return;
    if (s->periodic) {
      s->due += s->period;
      _schedule(s);
    } else {
      s->active = false;
    }
    // Copied: the callback may drop the last handle.
    auto fire = s->fire;
    fire();
  });
}

void Timer::cancel() {
  if (!_state) return;
  if (_state->active) {
    _state->active = false;
    _state->engine->cancelTimer(_state->id);
  }
  _state.reset();
}

}  // namespace toolkit
