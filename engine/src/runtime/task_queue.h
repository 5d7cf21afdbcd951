#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/src/runtime/clock.h"

namespace engine {

// The UI thread's work: tasks posted from any thread, and timers. A platform loop (X11 poll,
// Win32 messages, or a test pumping a fake clock) asks when the next timer is due, sleeps until
// then or until wake() is called, and runs what is due.
class TaskQueue {
 public:
  using Task = std::function<void()>;
  using TimerId = uint64_t;

  explicit TaskQueue(const Clock& clock) : _clock(clock) {}

  // Any thread. Calls the wake-up hook so a sleeping loop notices.
  void post(Task task);
  // UI thread. Runs `task` once, `delayMicros` from now.
  TimerId startTimer(int64_t delayMicros, Task task);
  // UI thread. Runs `task` every `periodMicros` (at least 1) from now, each time scheduled from
  // the last one's deadline so that it does not drift, until cancelled. Its record is kept from
  // one run to the next: a tick allocates nothing.
  TimerId startPeriodicTimer(int64_t periodMicros, Task task);
  // UI thread. A cancelled timer never runs again; cancelling a fired one does nothing.
  void cancelTimer(TimerId id);

  // UI thread: runs the posted tasks (including those they post in turn, up to a bound so that a
  // task that re-posts itself cannot starve the loop) and the timers due by now. Returns how many
  // ran.
  int runDue();

  // When the earliest timer is due, if any; posted tasks are due at once.
  std::optional<int64_t> nextDeadlineMicros() const;
  bool hasPostedTasks() const;

  // Called (on the posting thread) after each post, and after a timer is started that is now
  // the earliest, to wake the platform loop.
  void setWakeHook(std::function<void()> wake);

  const Clock& clock() const { return _clock; }

 private:
  const Clock& _clock;
  mutable std::mutex _mutex;
  std::vector<Task> _posted;
  std::function<void()> _wake;
  struct Timer {
    Task task;
    int64_t period = 0;  // 0: runs once
  };
  using Timers = std::map<std::pair<int64_t, TimerId>, Timer>;
  TimerId _start(int64_t delayMicros, int64_t periodMicros, Task task);

  // Ordered by deadline, then by start order, so equal deadlines fire in the order they were set.
  Timers _timers;
  // Every live timer's deadline, also while it is taken out to run: a timer cancelled meanwhile
  // is missing here.
  std::map<TimerId, int64_t> _deadlines;
  // The batch of due timers, kept for its capacity.
  std::vector<Timers::node_type> _spareBatch;
  TimerId _nextTimerId = 1;
};

}  // namespace engine
