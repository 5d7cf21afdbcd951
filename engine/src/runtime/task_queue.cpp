#include "engine/src/runtime/task_queue.h"

#include <utility>

namespace engine {

void TaskQueue::post(Task task) {
  std::function<void()> wake;
  {
    std::lock_guard lock(_mutex);
    _posted.push_back(std::move(task));
    wake = _wake;
  }
  if (wake) wake();
}

TaskQueue::TimerId TaskQueue::startTimer(int64_t delayMicros, Task task) {
  std::function<void()> wake;
  TimerId id;
  {
    std::lock_guard lock(_mutex);
    id = _nextTimerId++;
    const int64_t deadline = _clock.nowMicros() + std::max<int64_t>(0, delayMicros);
    _timers.emplace(std::pair(deadline, id), std::move(task));
    _deadlines.emplace(id, deadline);
    // A loop asleep until a later deadline (or none) must look again.
    if (_timers.begin()->first.second == id) wake = _wake;
  }
  if (wake) wake();
  return id;
}

void TaskQueue::cancelTimer(TimerId id) {
  std::lock_guard lock(_mutex);
  _dueIds.erase(id);
  auto it = _deadlines.find(id);
  if (it == _deadlines.end()) return;
  _timers.erase(std::pair(it->second, id));
  _deadlines.erase(it);
}

int TaskQueue::runDue() {
  int ran = 0;
  // Bounded rounds: tasks posted by tasks run in the same call, but not for ever.
  for (int round = 0; round < 16; ++round) {
    std::vector<Task> batch;
    {
      std::lock_guard lock(_mutex);
      batch.swap(_posted);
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
    std::lock_guard lock(_mutex);
    const int64_t now = _clock.nowMicros();
    while (!_timers.empty() && _timers.begin()->first.first <= now) {
      auto first = _timers.begin();
      const TimerId id = first->first.second;
      _deadlines.erase(id);
      _dueIds.insert(id);
      due.emplace_back(id, std::move(first->second));
      _timers.erase(first);
    }
  }
  for (auto& [id, task] : due) {
    {
      std::lock_guard lock(_mutex);
      if (_dueIds.erase(id) == 0) continue;
    }
    task();
    ++ran;
  }
  return ran;
}

std::optional<int64_t> TaskQueue::nextDeadlineMicros() const {
  std::lock_guard lock(_mutex);
  if (!_posted.empty()) return _clock.nowMicros();
  if (_timers.empty()) return std::nullopt;
  return _timers.begin()->first.first;
}

bool TaskQueue::hasPostedTasks() const {
  std::lock_guard lock(_mutex);
  return !_posted.empty();
}

void TaskQueue::setWakeHook(std::function<void()> wake) {
  std::lock_guard lock(_mutex);
  _wake = std::move(wake);
}

}  // namespace engine
