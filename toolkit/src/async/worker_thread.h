#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "toolkit/src/async/task_runner.h"

namespace toolkit {

// One background thread that runs posted tasks in order. The destructor finishes the tasks
// already queued before it joins, so no posted work is silently dropped at exit.
class WorkerThread final : public TaskRunner {
 public:
  WorkerThread();
  ~WorkerThread() override;
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  void post(Task task) override;

 private:
  void _run();

  std::mutex _mutex;
  std::condition_variable _arrived;
  std::deque<Task> _tasks;
  bool _stopping = false;
  std::thread _thread;
};

}  // namespace toolkit
