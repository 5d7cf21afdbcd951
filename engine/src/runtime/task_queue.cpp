#include "engine/src/runtime/task_queue.h"

#include <algorithm>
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
  return _start(delayMicros, 0, std::move(task));
}

TaskQueue::TimerId TaskQueue::startPeriodicTimer(int64_t periodMicros, Task task) {
  const int64_t period = std::max<int64_t>(1, periodMicros);
  return _start(period, period, std::move(task));
}

TaskQueue::TimerId TaskQueue::_start(int64_t delayMicros, int64_t periodMicros, Task task) {
  std::function<void()> wake;
  TimerId id;
  {
    std::lock_guard lock(_mutex);
    id = _nextTimerId++;
    const int64_t deadline = _clock.nowMicros() + std::max<int64_t>(0, delayMicros);
    _timers.emplace(std::pair(deadline, id), Timer{std::move(task), periodMicros});
    _deadlines.emplace(id, deadline);
    // A loop asleep until a later deadline (or none) must look again.
    if (_timers.begin()->first.second == id) wake = _wake;
  }
  if (wake) wake();
  return id;
}

void TaskQueue::cancelTimer(TimerId id) {
  std::lock_guard lock(_mutex);
  auto it = _deadlines.find(id);
  if (it == _deadlines.end()) return;
  // Not found when it is taken out to run: missing from _deadlines, it is not put back.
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
  // The timers due now are taken as one batch, so a timer that starts another due at once (or
  // a periodic one that is behind) does not keep this call going; one cancelled by an earlier
  // one in the batch does not run.
  std::vector<Timers::node_type> due;
  {
    std::lock_guard lock(_mutex);
    due = std::move(_spareBatch);
    due.clear();
    const int64_t now = _clock.nowMicros();
    while (!_timers.empty() && _timers.begin()->first.first <= now) {
      due.push_back(_timers.extract(_timers.begin()));
    }
  }
  for (auto& node : due) {
    const TimerId id = node.key().second;
    {
      std::lock_guard lock(_mutex);
      auto deadline = _deadlines.find(id);
      if (deadline == _deadlines.end()) continue;
      if (node.mapped().period == 0) _deadlines.erase(deadline);
    }
    node.mapped().task();
    ++ran;
    if (node.mapped().period == 0) continue;
    std::lock_guard lock(_mutex);
    auto deadline = _deadlines.find(id);
    // Cancelled by its own run.
    if (deadline == _deadlines.end()) continue;
    deadline->second += node.mapped().period;
    node.key().first = deadline->second;
    _timers.insert(std::move(node));
  }
  due.clear();
  std::lock_guard lock(_mutex);
  if (_spareBatch.capacity() < due.capacity()) _spareBatch = std::move(due);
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
