/*
 * Keeps each waiting task in two maps that must change together: tasks_ is ordered by due time and
 * id, so its first entry runs next, and due_ gives the due time by which cancel rebuilds that key.
 */
#include "engine/src/base/task_queue.h"

#include <algorithm>

namespace engine {

TaskQueue::Id TaskQueue::post(std::function<void()> task, Clock::Duration delay) {
  Id id = next_++;
  // A negative delay counts as zero, so such a task cannot overtake those already due.
  Clock::Duration at = clock_.now() + std::max(delay, Clock::Duration{0});
  tasks_.emplace(std::make_pair(at, id), std::move(task));
  due_.emplace(id, at);
  return id;
}

bool TaskQueue::cancel(Id id) {
  auto it = due_.find(id);
  if (it == due_.end()) return false;
  tasks_.erase(std::make_pair(it->second, id));
  due_.erase(it);
  return true;
}

std::optional<Clock::Duration> TaskQueue::nextDue() const {
  if (tasks_.empty()) return std::nullopt;
  return tasks_.begin()->first.first;
}

int TaskQueue::runDue() {
  int ran = 0;
  while (!tasks_.empty() && tasks_.begin()->first.first <= clock_.now()) {
    // The task leaves both maps before it runs, so it may freely post or cancel others; cancelling
    // itself returns false.
    auto node = tasks_.extract(tasks_.begin());
    due_.erase(node.key().second);
    node.mapped()();
    ++ran;
  }
  return ran;
}

}  // namespace engine
