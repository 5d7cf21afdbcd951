#include "toolkit/src/async/manual_task_runner.h"

namespace toolkit {

void ManualTaskRunner::post(Task task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  arrived_.notify_one();
}

int ManualTaskRunner::runPending() {
  int count = 0;
  for (;;) {
    Task task;
    {
      std::lock_guard lock(mutex_);
      if (tasks_.empty()) return count;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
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
    std::unique_lock lock(mutex_);
    if (!arrived_.wait_until(lock, deadline, [this] { return !tasks_.empty(); })) return done();
  }
}

}  // namespace toolkit
