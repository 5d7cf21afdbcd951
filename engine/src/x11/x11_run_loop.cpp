#include "engine/src/x11/x11_run_loop.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <optional>

namespace engine::x11 {

RunLoop::RunLoop(Display* display)
    : _display(display), _wakeFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

RunLoop::~RunLoop() {
  for (TaskQueue* queue : _queues) queue->setWakeHook(nullptr);
  if (_wakeFd >= 0) close(_wakeFd);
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

// Clears a counter descriptor (eventfd) so that poll sleeps again.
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

std::optional<int64_t> RunLoop::_untilNextTimer() const {
  std::optional<int64_t> wait;
  for (TaskQueue* queue : _queues) {
    const auto deadline = queue->nextDeadlineMicros();
    if (!deadline) continue;
    const int64_t delay = std::max<int64_t>(0, *deadline - queue->clock().nowMicros());
    wait = wait ? std::min(*wait, delay) : delay;
  }
  return wait;
}

void RunLoop::run(const std::function<void(XEvent&)>& handler) {
  _quit = false;
  _loopThread = std::this_thread::get_id();
  std::vector<pollfd> fds;
  // Xlib reads the connection at each look for events, and mostly finds nothing: it is read
  // when poll says it has data, and after requests went out (flushing them reads too, and a
  // reply waited for may have brought events that the socket no longer shows).
  bool readable = true;
  unsigned long sentUpTo = NextRequest(_display);
  while (!_quit) {
    while (!_quit && (readable ? XPending(_display) : XEventsQueued(_display, QueuedAlready)) > 0) {
      XEvent event;
      XNextEvent(_display, &event);
      // The input method sees key events first and may keep them (composing).
      if (XFilterEvent(&event, None)) continue;
      handler(event);
    }
    readable = false;
    if (_quit) break;
    auto morePosted = [this] {
      return std::any_of(_queues.begin(), _queues.end(),
                         [](TaskQueue* q) { return q->hasPostedTasks(); });
    };
    _runTasks();
    // What the tasks posted (a frame asked for by a timer) runs in this turn: another turn
    // would first ask the connection for events, a read that mostly finds none.
    for (int again = 0; again < 2 && !_quit && morePosted(); ++again) _runTasks();
    if (_quit) break;
    if (NextRequest(_display) != sentUpTo) {
      XFlush(_display);
      sentUpTo = NextRequest(_display);
    }
    // Tasks may have read events into Xlib's queue, or posted more tasks: no sleeping then.
    if (morePosted() || XEventsQueued(_display, QueuedAlready) > 0) continue;

    // The earliest timer is poll's own timeout: no timer descriptor to set and read each time.
    const std::optional<int64_t> wait = _untilNextTimer();
    timespec timeout{};
    if (wait) {
      timeout.tv_sec = static_cast<time_t>(*wait / 1'000'000);
      timeout.tv_nsec = static_cast<long>(*wait % 1'000'000 * 1000);
    }
    fds.clear();
    fds.push_back({ConnectionNumber(_display), POLLIN, 0});
    fds.push_back({_wakeFd, POLLIN, 0});
    for (const Watch& w : _watches) fds.push_back({w.fd, POLLIN, 0});
    const int ready = ppoll(fds.data(), fds.size(), wait ? &timeout : nullptr, nullptr);
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (ready == 0) continue;  // a timer is due
    if (fds[1].revents & POLLIN) drain(_wakeFd);
    if (fds[0].revents & (POLLHUP | POLLERR)) {
      // The X server went away: a read lets Xlib find out and call its handlers.
      XPending(_display);
      break;
    }
    readable = (fds[0].revents & POLLIN) != 0;
    for (size_t i = 2; i < fds.size(); ++i) {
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
