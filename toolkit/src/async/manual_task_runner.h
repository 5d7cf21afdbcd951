#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "toolkit/src/async/task_runner.h"

namespace toolkit {

// A task queue run by whoever owns it: tests pump it deterministically, and until the engine's
// run loop carries tasks it stands in for the UI thread.
class ManualTaskRunner final : public TaskRunner {
 public:
  void post(Task task) override;

  // Runs the tasks queued so far, and any they queue in turn. Returns how many ran.
  int runPending();

  // Runs tasks as they arrive until `done` holds or `timeout` passes; true when `done` held.
  bool runUntil(const std::function<bool()>& done,
                std::chrono::milliseconds timeout = std::chrono::seconds(10));

 private:
  std::mutex _mutex;
  std::condition_variable _arrived;
  std::deque<Task> _tasks;
};

}  // namespace toolkit
