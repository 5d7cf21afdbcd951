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
    : _display(display),
      _wakeFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      _timerFd(timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK)) {}

RunLoop::~RunLoop() {
  for (TaskQueue* queue : _queues) queue->setWakeHook(nullptr);
  if (_wakeFd >= 0) close(_wakeFd);
  if (_timerFd >= 0) close(_timerFd);
}

void RunLoop::addTaskQueue(TaskQueue& queue) {
  _queues.push_back(&queue);
  queue.setWakeHook([this] { wake(); });
  wake();
}

void RunLoop::removeTaskQueue(TaskQueue& queue) {
  queue.setWakeHook(nullptr);
  std::erase(_queues, &queue);
}

void RunLoop::addWatch(int fd, std::function<void()> onReadable) {
  if (fd >= 0) _watches.push_back({fd, std::move(onReadable)});
}

void RunLoop::removeWatch(int fd) {
  std::erase_if(_watches, [fd](const Watch& w) { return w.fd == fd; });
}

bool RunLoop::watches(int fd) const {
  return std::any_of(_watches.begin(), _watches.end(), [fd](const Watch& w) { return w.fd == fd; });
}

namespace {

// Clears a counter descriptor (eventfd, timerfd) so that poll sleeps again.
void drain(int fd) {
  uint64_t count;
  [[maybe_unused]] const ssize_t got = read(fd, &count, sizeof count);
}

}  // namespace

void RunLoop::wake() {
  if (std::this_thread::get_id() == _loopThread.load()) return;
  const uint64_t one = 1;
  // A full counter already means "wake up"; nothing is lost when the write fails.
  [[maybe_unused]] const ssize_t written = write(_wakeFd, &one, sizeof one);
}

void RunLoop::_runTasks() {
  // A copy: a task may add or remove queues.
  const std::vector<TaskQueue*> queues = _queues;
  for (TaskQueue* queue : queues) {
    if (_quit) return;
    if (std::find(_queues.begin(), _queues.end(), queue) != _queues.end()) queue->runDue();
  }
}

void RunLoop::_armTimer() {
  std::optional<int64_t> wait;
  std::optional<int64_t> earliest;
  for (TaskQueue* queue : _queues) {
    const auto deadline = queue->nextDeadlineMicros();
    if (!deadline) continue;
    const int64_t delay = std::max<int64_t>(0, *deadline - queue->clock().nowMicros());
    wait = wait ? std::min(*wait, delay) : delay;
    earliest = earliest ? std::min(*earliest, *deadline) : *deadline;
  }
  // Armed for that already: a loop turn that changed no timer sets nothing.
  if (earliest == _armedDeadline) return;
  _armedDeadline = earliest;
  itimerspec spec{};
  if (wait) {
    // Zero would disarm the timer; a due timer fires after a nanosecond instead.
    const int64_t nanos = std::max<int64_t>(1, *wait * 1000);
    spec.it_value.tv_sec = static_cast<time_t>(nanos / 1'000'000'000);
    spec.it_value.tv_nsec = static_cast<long>(nanos % 1'000'000'000);
  }
  timerfd_settime(_timerFd, 0, &spec, nullptr);
}

void RunLoop::run(const std::function<void(XEvent&)>& handler) {
  _quit = false;
  _loopThread = std::this_thread::get_id();
  std::vector<pollfd> fds;
  while (!_quit) {
    while (!_quit && XPending(_display) > 0) {
      XEvent event;
      XNextEvent(_display, &event);
      // The input method sees key events first and may keep them (composing).
      if (XFilterEvent(&event, None)) continue;
      handler(event);
    }
    if (_quit) break;
    _runTasks();
    if (_quit) break;
    XFlush(_display);
    // Tasks may have read events into Xlib's queue, or posted more tasks: no sleeping then.
    const bool morePosted = std::any_of(_queues.begin(), _queues.end(),
                                        [](TaskQueue* q) { return q->hasPostedTasks(); });
    if (morePosted || XEventsQueued(_display, QueuedAlready) > 0) continue;
    _armTimer();

    fds.clear();
    fds.push_back({ConnectionNumber(_display), POLLIN, 0});
    fds.push_back({_wakeFd, POLLIN, 0});
    fds.push_back({_timerFd, POLLIN, 0});
    for (const Watch& w : _watches) fds.push_back({w.fd, POLLIN, 0});
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[1].revents & POLLIN) drain(_wakeFd);
    if (fds[2].revents & POLLIN) {
      drain(_timerFd);
      _armedDeadline.reset();
    }
    if (fds[0].revents & (POLLHUP | POLLERR)) {
      // The X server went away: a read lets Xlib find out and call its handlers.
      XPending(_display);
      break;
    }
    for (size_t i = 3; i < fds.size(); ++i) {
      const short revents = fds[i].revents;
      if (!(revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) continue;
      // Looked up again: an earlier callback may have removed the watch.
      const int fd = fds[i].fd;
      auto it = std::find_if(_watches.begin(), _watches.end(),
                             [fd](const Watch& w) { return w.fd == fd; });
      if (it == _watches.end()) continue;
      // Closed under us: nothing to read, and nobody to tell.
      if (revents & POLLNVAL) {
        _watches.erase(it);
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
