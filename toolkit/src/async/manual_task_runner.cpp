/*
 * Queues tasks under a mutex and runs them on whichever thread calls runPending or runUntil.
 */
#include "toolkit/src/async/manual_task_runner.h"

namespace toolkit {

void ManualTaskRunner::post(Task task) {
  {
    std::lock_guard lock(_mutex);
    _tasks.push_back(std::move(task));
  }
  _arrived.notify_one();
}

int ManualTaskRunner::runPending() {
  int count = 0;
  for (;;) {
    Task task;
    {
      std::lock_guard lock(_mutex);
      if (_tasks.empty()) return count;
      task = std::move(_tasks.front());
      _tasks.pop_front();
    }
    // Runs with the mutex released, so a task can post more without deadlock.
    task();
    ++count;
  }
}

bool ManualTaskRunner::runUntil(const std::function<bool()>& done,
                                std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    runPending();
    if (done()) return true;
    std::unique_lock lock(_mutex);
    // On timeout the condition is asked once more, as it may have changed without a task.
    if (!_arrived.wait_until(lock, deadline, [this] { return !_tasks.empty(); })) return done();
  }
}

}  // namespace toolkit
