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

  bool valid() const { return window_ != nullptr; }
  HWND window() const { return window_; }

  // Runs what is due now and arranges the next wake-up.
  void runDue();

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void wake();
  void schedule();

  TaskQueue& tasks_;
  HWND window_ = nullptr;
  // One wake-up message in flight is enough: it runs every task posted before it is handled.
  std::atomic<bool> wakePending_{false};
  bool running_ = false;
};

}  // namespace engine::win32
