#pragma once

#include <windows.h>

#include <atomic>

#include "engine/src/runtime/task_queue.h"

namespace engine::win32 {

// Weaves a task queue into the thread's Windows message loop: a message-only window receives a
// posted wake-up message for tasks (from any thread) and a WM_TIMER for the earliest timer, so
// the host's plain GetMessage loop (and the system's modal loops while a window is moved or
// sized) carries the engine's work.
class RunLoop {
 public:
  explicit RunLoop(TaskQueue& tasks);
  ~RunLoop();
  RunLoop(const RunLoop&) = delete;
  RunLoop& operator=(const RunLoop&) = delete;

  bool valid() const { return _window != nullptr; }
  HWND window() const { return _window; }

  // Runs what is due now and arranges the next wake-up.
  void runDue();

 private:
  static LRESULT CALLBACK _windowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void _wake();
  void _schedule();

  TaskQueue& _tasks;
  HWND _window = nullptr;
  // One wake-up message in flight is enough: it runs every task posted before it is handled.
  std::atomic<bool> _wakePending{false};
  bool _running = false;
};

}  // namespace engine::win32
