#include "engine/src/x11/x11_run_loop.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>

namespace engine::x11 {

RunLoop::RunLoop(Display* display)
    : display_(display),
      wakeFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      timerFd_(timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK)) {}

RunLoop::~RunLoop() {
  for (TaskQueue* queue : queues_) queue->setWakeHook(nullptr);
  if (wakeFd_ >= 0) close(wakeFd_);
  if (timerFd_ >= 0) close(timerFd_);
}

void RunLoop::addTaskQueue(TaskQueue& queue) {
  queues_.push_back(&queue);
  queue.setWakeHook([this] { wake(); });
  wake();
}

void RunLoop::removeTaskQueue(TaskQueue& queue) {
  queue.setWakeHook(nullptr);
  std::erase(queues_, &queue);
}

void RunLoop::addWatch(int fd, std::function<void()> onReadable) {
  if (fd >= 0) watches_.push_back({fd, std::move(onReadable)});
}

void RunLoop::removeWatch(int fd) {
  std::erase_if(watches_, [fd](const Watch& w) { return w.fd == fd; });
}

bool RunLoop::watches(int fd) const {
  return std::any_of(watches_.begin(), watches_.end(), [fd](const Watch& w) { return w.fd == fd; });
}

namespace {

// Clears a counter descriptor (eventfd, timerfd) so that poll sleeps again.
void drain(int fd) {
  uint64_t count;
  [[maybe_unused]] const ssize_t got = read(fd, &count, sizeof count);
}

}  // namespace

void RunLoop::wake() {
  if (std::this_thread::get_id() == loopThread_.load()) return;
  const uint64_t one = 1;
  // A full counter already means "wake up"; nothing is lost when the write fails.
  [[maybe_unused]] const ssize_t written = write(wakeFd_, &one, sizeof one);
}

void RunLoop::runTasks() {
  // A copy: a task may add or remove queues.
  const std::vector<TaskQueue*> queues = queues_;
  for (TaskQueue* queue : queues) {
    if (quit_) return;
    if (std::find(queues_.begin(), queues_.end(), queue) != queues_.end()) queue->runDue();
  }
}

void RunLoop::armTimer() {
  std::optional<int64_t> wait;
  std::optional<int64_t> earliest;
  for (TaskQueue* queue : queues_) {
    const auto deadline = queue->nextDeadlineMicros();
    if (!deadline) continue;
    const int64_t delay = std::max<int64_t>(0, *deadline - queue->clock().nowMicros());
    wait = wait ? std::min(*wait, delay) : delay;
    earliest = earliest ? std::min(*earliest, *deadline) : *deadline;
  }
  // Armed for that already: a loop turn that changed no timer sets nothing.
  if (earliest == armedDeadline_) return;
  armedDeadline_ = earliest;
  itimerspec spec{};
  if (wait) {
    // Zero would disarm the timer; a due timer fires after a nanosecond instead.
    const int64_t nanos = std::max<int64_t>(1, *wait * 1000);
    spec.it_value.tv_sec = static_cast<time_t>(nanos / 1'000'000'000);
    spec.it_value.tv_nsec = static_cast<long>(nanos % 1'000'000'000);
  }
  timerfd_settime(timerFd_, 0, &spec, nullptr);
}

void RunLoop::run(const std::function<void(XEvent&)>& handler) {
  quit_ = false;
  loopThread_ = std::this_thread::get_id();
  std::vector<pollfd> fds;
  while (!quit_) {
    while (!quit_ && XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      // The input method sees key events first and may keep them (composing).
      if (XFilterEvent(&event, None)) continue;
      handler(event);
    }
    if (quit_) break;
    auto morePosted = [this] {
      return std::any_of(queues_.begin(), queues_.end(),
                         [](TaskQueue* q) { return q->hasPostedTasks(); });
    };
    runTasks();
    // What the tasks posted (a frame asked for by a timer) runs in this turn: another turn
    // would first ask the connection for events, a read that mostly finds none.
    for (int again = 0; again < 2 && !quit_ && morePosted(); ++again) runTasks();
    if (quit_) break;
    XFlush(display_);
    // Tasks may have read events into Xlib's queue, or posted more tasks: no sleeping then.
    if (morePosted() || XEventsQueued(display_, QueuedAlready) > 0) continue;
    armTimer();

    fds.clear();
    fds.push_back({ConnectionNumber(display_), POLLIN, 0});
    fds.push_back({wakeFd_, POLLIN, 0});
    fds.push_back({timerFd_, POLLIN, 0});
    for (const Watch& w : watches_) fds.push_back({w.fd, POLLIN, 0});
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[1].revents & POLLIN) drain(wakeFd_);
    if (fds[2].revents & POLLIN) {
      drain(timerFd_);
      armedDeadline_.reset();
    }
    if (fds[0].revents & (POLLHUP | POLLERR)) {
      // The X server went away: a read lets Xlib find out and call its handlers.
      XPending(display_);
      break;
    }
    for (size_t i = 3; i < fds.size(); ++i) {
      const short revents = fds[i].revents;
      if (!(revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) continue;
      // Looked up again: an earlier callback may have removed the watch.
      const int fd = fds[i].fd;
      auto it = std::find_if(watches_.begin(), watches_.end(),
                             [fd](const Watch& w) { return w.fd == fd; });
      if (it == watches_.end()) continue;
      // Closed under us: nothing to read, and nobody to tell.
      if (revents & POLLNVAL) {
        watches_.erase(it);
        continue;
      }
      auto callback = it->onReadable;
      callback();
      // The peer is gone and the owner still watches: what it could read, it has read.
      if ((revents & (POLLHUP | POLLERR)) && !(revents & POLLIN)) removeWatch(fd);
    }
  }
}

}  // namespace engine::x11
