#pragma once

#include <functional>

namespace toolkit {

// Somewhere to run work later: the UI thread's loop, a background worker, or a queue that a test
// pumps by hand. post() may be called from any thread; tasks run one at a time, in post order.
class TaskRunner {
 public:
  using Task = std::function<void()>;
  virtual ~TaskRunner() = default;
  virtual void post(Task task) = 0;
};

}  // namespace toolkit
