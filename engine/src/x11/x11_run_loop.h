#pragma once

#include <X11/Xlib.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "engine/src/runtime/task_queue.h"

namespace engine::x11 {

// The UI thread's loop: it sleeps in poll() on the X connection, a wake-up descriptor that posting
// a task from any thread signals, and any further descriptors it was asked to watch, until the
// earliest timer of the task queues it carries is due. X events go to the handler
// given to run(), one at a time, after the input method had its look.
class RunLoop {
 public:
  explicit RunLoop(Display* display);
  ~RunLoop();
  RunLoop(const RunLoop&) = delete;
  RunLoop& operator=(const RunLoop&) = delete;

  // The queue's wake hook is set to this loop's; remove it before the queue goes away.
  void addTaskQueue(TaskQueue& queue);
  void removeTaskQueue(TaskQueue& queue);
  // Calls `onReadable` on the UI thread whenever `fd` has data. A descriptor whose other end
  // went away (a bus or server that died) is told once and then no longer watched: it would be
  // "ready" at every turn of the loop for ever.
  void addWatch(int fd, std::function<void()> onReadable);
  void removeWatch(int fd);
  bool watches(int fd) const;

  // Until quit().
  void run(const std::function<void(XEvent&)>& handler);
  // Ends run() after the current event or task.
  void quit() { _quit = true; }

  // Any thread: makes a sleeping loop look at its queues.
  void wake();

 private:
  void _runTasks();
  // How long until the earliest timer of the queues is due; none when there is no timer.
  std::optional<int64_t> _untilNextTimer() const;

  struct Watch {
    int fd;
    std::function<void()> onReadable;
  };

  Display* _display;
  int _wakeFd;
  std::vector<TaskQueue*> _queues;
  std::vector<Watch> _watches;
  // The loop's own thread needs no wake-up: it looks at the queues before it sleeps again.
  std::atomic<std::thread::id> _loopThread{};
  bool _quit = false;
};

}  // namespace engine::x11
