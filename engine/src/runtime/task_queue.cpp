#include "engine/src/runtime/task_queue.h"

#include <utility>

namespace engine {

void TaskQueue::post(Task task) {
  std::function<void()> wake;
  {
    std::lock_guard lock(mutex_);
    posted_.push_back(std::move(task));
    wake = wake_;
  }
  if (wake) wake();
}

TaskQueue::TimerId TaskQueue::startTimer(int64_t delayMicros, Task task) {
  std::function<void()> wake;
  TimerId id;
  {
    std::lock_guard lock(mutex_);
    id = nextTimerId_++;
    const int64_t deadline = clock_.nowMicros() + std::max<int64_t>(0, delayMicros);
    timers_.emplace(std::pair(deadline, id), std::move(task));
    deadlines_.emplace(id, deadline);
    // A loop asleep until a later deadline (or none) must look again.
    if (timers_.begin()->first.second == id) wake = wake_;
  }
  if (wake) wake();
  return id;
}

void TaskQueue::cancelTimer(TimerId id) {
  std::lock_guard lock(mutex_);
  dueIds_.erase(id);
  auto it = deadlines_.find(id);
  if (it == deadlines_.end()) return;
  timers_.erase(std::pair(it->second, id));
  deadlines_.erase(it);
}

int TaskQueue::runDue() {
  int ran = 0;
  // Bounded rounds: tasks posted by tasks run in the same call, but not for ever.
  for (int round = 0; round < 16; ++round) {
    std::vector<Task> batch;
    {
      std::lock_guard lock(mutex_);
      batch.swap(posted_);
    }
    if (batch.empty()) break;
    for (auto& task : batch) {
      task();
      ++ran;
    }
  }
  // The timers due now are taken as one batch, so a timer that starts another due at once
  // does not keep this call going; one cancelled by an earlier one in the batch does not run.
  std::vector<std::pair<TimerId, Task>> due;
  {
    std::lock_guard lock(mutex_);
    const int64_t now = clock_.nowMicros();
    while (!timers_.empty() && timers_.begin()->first.first <= now) {
      auto first = timers_.begin();
      const TimerId id = first->first.second;
      deadlines_.erase(id);
      dueIds_.insert(id);
      due.emplace_back(id, std::move(first->second));
      timers_.erase(first);
    }
  }
  for (auto& [id, task] : due) {
    {
      std::lock_guard lock(mutex_);
      if (dueIds_.erase(id) == 0) continue;
    }
    task();
    ++ran;
  }
  return ran;
}

std::optional<int64_t> TaskQueue::nextDeadlineMicros() const {
  std::lock_guard lock(mutex_);
  if (!posted_.empty()) return clock_.nowMicros();
  if (timers_.empty()) return std::nullopt;
  return timers_.begin()->first.first;
}

bool TaskQueue::hasPostedTasks() const {
  std::lock_guard lock(mutex_);
  return !posted_.empty();
}

void TaskQueue::setWakeHook(std::function<void()> wake) {
  std::lock_guard lock(mutex_);
  wake_ = std::move(wake);
}

}  // namespace engine
