// GoogleTest first: X11's headers define macros (None, Bool) that its own would trip over.
#include <gtest/gtest.h>

#include "engine/src/x11/x11_run_loop.h"

#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

namespace engine::x11 {
namespace {

class RunLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _display = XOpenDisplay(nullptr);
    if (!_display) GTEST_SKIP() << "no X display";
  }
  void TearDown() override {
    if (_display) XCloseDisplay(_display);
  }
  Display* _display = nullptr;
  SystemClock _clock;
};

TEST_F(RunLoopTest, TimersFireInDeadlineOrderAndATaskFromAnotherThreadWakesTheLoop) {
  RunLoop loop(_display);
  TaskQueue queue(_clock);
  loop.addTaskQueue(queue);
  std::vector<std::string> order;
  // Started in the opposite order of their deadlines.
  queue.startTimer(30'000, [&] { order.push_back("30 ms"); });
  queue.startTimer(10'000, [&] { order.push_back("10 ms"); });
  const auto cancelled = queue.startTimer(20'000, [&] { order.push_back("cancelled"); });
  queue.cancelTimer(cancelled);
  // After the timers, a thread posts the task that ends the loop; nothing else would wake it.
  std::thread poster;
  queue.startTimer(40'000, [&] {
    poster = std::thread([&] {
      usleep(50'000);
      queue.post([&] {
        order.push_back("posted");
        loop.quit();
      });
    });
  });
  const int64_t start = _clock.nowMicros();
  loop.run([](XEvent&) {});
  poster.join();
  EXPECT_EQ(order, (std::vector<std::string>{"10 ms", "30 ms", "posted"}));
  EXPECT_GE(_clock.nowMicros() - start, 90'000) << "the loop ran nothing before its time";
  loop.removeTaskQueue(queue);
}

TEST_F(RunLoopTest, DeliversXEventsAndWatchedDescriptors) {
  RunLoop loop(_display);
  const Window window =
      XCreateSimpleWindow(_display, DefaultRootWindow(_display), 0, 0, 1, 1, 0, 0, 0);
  const Atom hello = XInternAtom(_display, "_DAPPLET_TEST_HELLO", False);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::vector<std::string> seen;
  loop.addWatch(fds[0], [&] {
    char c;
    ASSERT_EQ(read(fds[0], &c, 1), 1);
    seen.push_back(std::string("watched ") + c);
    // Then an X event, which ends the loop when it arrives.
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = hello;
    message.xclient.format = 32;
    XSendEvent(_display, window, False, NoEventMask, &message);
  });
  ASSERT_EQ(write(fds[1], "x", 1), 1);
  loop.run([&](XEvent& event) {
    if (event.type == ClientMessage && event.xclient.message_type == hello) {
      seen.push_back("client message");
      loop.quit();
    }
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"watched x", "client message"}));
  loop.removeWatch(fds[0]);
  close(fds[0]);
  close(fds[1]);
  XDestroyWindow(_display, window);
}

// A bus or server that goes away leaves its descriptor "ready" for ever: the loop must not keep
// turning on it.
TEST_F(RunLoopTest, ADescriptorWhosePeerWentAwayIsToldOnceAndNoLongerWatched) {
  RunLoop loop(_display);
  TaskQueue queue(_clock);
  loop.addTaskQueue(queue);
  int hungUp[2];
  int closed[2];
  ASSERT_EQ(pipe(hungUp), 0);
  ASSERT_EQ(pipe(closed), 0);
  int told = 0;
  loop.addWatch(hungUp[0], [&] { ++told; });
  loop.addWatch(closed[0], [] { ADD_FAILURE() << "a closed descriptor has nothing to tell"; });
  close(hungUp[1]);
  close(closed[0]);
  queue.startTimer(100'000, [&] { loop.quit(); });
  loop.run([](XEvent&) {});
  EXPECT_EQ(told, 1);
  EXPECT_FALSE(loop.watches(hungUp[0]));
  EXPECT_FALSE(loop.watches(closed[0]));
  loop.removeTaskQueue(queue);
  close(hungUp[0]);
  close(closed[1]);
}

}  // namespace
}  // namespace engine::x11
