#include "toolkit/src/engine/timer.h"

#include <algorithm>

namespace toolkit {

Timer Timer::once(Engine& engine, std::chrono::microseconds delay, std::function<void()> fire) {
  Timer t;
  t.state_ = std::make_shared<State>();
  t.state_->engine = &engine;
  t.state_->due = engine.nowMicros() + delay.count();
  t.state_->fire = std::move(fire);
  schedule(t.state_);
  return t;
}

Timer Timer::periodic(Engine& engine, std::chrono::microseconds period,
                      std::function<void()> tick) {
  Timer t;
  t.state_ = std::make_shared<State>();
  t.state_->engine = &engine;
  t.state_->periodic = true;
  t.state_->period = std::max<std::int64_t>(1, period.count());
  t.state_->due = engine.nowMicros() + t.state_->period;
  t.state_->fire = std::move(tick);
  schedule(t.state_);
  return t;
}

void Timer::schedule(const std::shared_ptr<State>& state) {
  const std::int64_t delay = std::max<std::int64_t>(0, state->due - state->engine->nowMicros());
  std::weak_ptr<State> weak = state;
  state->id = state->engine->startTimer(delay, [weak] {
    auto s = weak.lock();
    if (!s || !s->active) return;
    if (s->periodic) {
      s->due += s->period;
      schedule(s);
    } else {
      s->active = false;
    }
    // Copied: the callback may drop the last handle.
    auto fire = s->fire;
    fire();
  });
}

void Timer::cancel() {
  if (!state_) return;
  if (state_->active) {
    state_->active = false;
    state_->engine->cancelTimer(state_->id);
  }
  state_.reset();
}

}  // namespace toolkit
