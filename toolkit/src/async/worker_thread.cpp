/*
 * Runs posted tasks on one owned thread, which sleeps on a condition variable until a task arrives
 * or the destructor sets _stopping.
 */
#include "toolkit/src/async/worker_thread.h"

namespace toolkit {

WorkerThread::WorkerThread() : _thread([this] { _run(); }) {}

WorkerThread::~WorkerThread() {
  {
    std::lock_guard lock(_mutex);
    _stopping = true;
  }
  _arrived.notify_one();
  _thread.join();
}

void WorkerThread::post(Task task) {
  {
    std::lock_guard lock(_mutex);
    _tasks.push_back(std::move(task));
  }
  _arrived.notify_one();
}

void WorkerThread::_run() {
  for (;;) {
    Task task;
    {
      std::unique_lock lock(_mutex);
      _arrived.wait(lock, [this] { return _stopping || !_tasks.empty(); });
      // An empty queue here means stopping; while tasks remain, the loop continues.
      if (_tasks.empty()) return;
      task = std::move(_tasks.front());
      _tasks.pop_front();
    }
    task();
  }
}

}  // namespace toolkit
