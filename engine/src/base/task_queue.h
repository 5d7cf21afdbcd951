#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>

#include "engine/src/base/clock.h"

namespace engine {

// Tasks and timers of the UI thread, run in order of their due time (then of posting). A run
// loop asks when the next one is due, waits, and runs what is due.
class TaskQueue {
 public:
  using Id = uint64_t;

  explicit TaskQueue(const Clock& clock) : clock_(clock) {}

  // Runs `task` once `delay` has passed (zero: at the next chance).
  Id post(std::function<void()> task, Clock::Duration delay = Clock::Duration{0});
  // A task not yet run is dropped; false when there was none.
  bool cancel(Id id);

  // When the earliest task is due; nothing when the queue is empty.
  std::optional<Clock::Duration> nextDue() const;
  // Runs every task due by the clock's present time, including ones that those tasks post
  // with no delay. Returns how many ran.
  int runDue();
  bool empty() const { return tasks_.empty(); }

 private:
  const Clock& clock_;
  Id next_ = 1;
  // Ordered by due time, then by id (posting order).
  std::map<std::pair<Clock::Duration, Id>, std::function<void()>> tasks_;
  std::map<Id, Clock::Duration> due_;
};

}  // namespace engine
