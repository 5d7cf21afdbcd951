#include "engine/src/runtime/task_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

TEST(TaskQueueTest, TimersFireInDeadlineOrderOnlyWhenDue) {
  FakeClock clock;
  TaskQueue queue(clock);
  std::vector<std::string> fired;
  queue.startTimer(80'000, [&] { fired.push_back("b"); });
  queue.startTimer(10'000, [&] { fired.push_back("a"); });
  const auto cancelled = queue.startTimer(20'000, [&] { fired.push_back("never"); });
  queue.startTimer(80'000, [&] { fired.push_back("c"); });  // same deadline: start order
  queue.cancelTimer(cancelled);

  EXPECT_EQ(queue.nextDeadlineMicros(), clock.nowMicros() + 10'000);
  EXPECT_EQ(queue.runDue(), 0);
  clock.advance(79'999);
  queue.runDue();
  EXPECT_EQ(fired, (std::vector<std::string>{"a"}));
  clock.advance(1);
  queue.runDue();
  EXPECT_EQ(fired, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_FALSE(queue.nextDeadlineMicros());
}

TEST(TaskQueueTest, ARepeatingTimerRunsOncePerCallAndCancellationWithinABatchHolds) {
  FakeClock clock;
  TaskQueue queue(clock);
  int ticks = 0;
  std::function<void()> tick = [&] {
    ++ticks;
    queue.startTimer(0, tick);  // due at once: must wait for the next call
  };
  queue.startTimer(0, tick);
  queue.runDue();
  queue.runDue();
  EXPECT_EQ(ticks, 2);

  int ran = 0;
  TaskQueue::TimerId second = 0;
  queue.startTimer(5, [&] {
    ++ran;
    queue.cancelTimer(second);
  });
  second = queue.startTimer(5, [&] { ++ran; });
  clock.advance(5);
  queue.runDue();
  EXPECT_EQ(ran, 1);
}

TEST(TaskQueueTest, AnEarlierTimerWakesTheLoopALaterOneDoesNot) {
  FakeClock clock;
  TaskQueue queue(clock);
  int wakes = 0;
  queue.setWakeHook([&] { ++wakes; });
  queue.startTimer(50'000, [] {});
  EXPECT_EQ(wakes, 1) << "a loop asleep with no deadline must learn of the first";
  queue.startTimer(80'000, [] {});
  EXPECT_EQ(wakes, 1) << "the loop already wakes before this one";
  queue.startTimer(10'000, [] {});
  EXPECT_EQ(wakes, 2);
}

TEST(TaskQueueTest, TasksPostedFromOtherThreadsRunInOrderAndWakeTheLoop) {
  FakeClock clock;
  TaskQueue queue(clock);
  std::atomic<int> wakes{0};
  queue.setWakeHook([&] { ++wakes; });
  std::vector<int> order;
  std::thread poster([&] {
    for (int i = 0; i < 100; ++i) queue.post([&order, i] { order.push_back(i); });
  });
  poster.join();
  EXPECT_EQ(wakes.load(), 100);
  EXPECT_TRUE(queue.hasPostedTasks());
  EXPECT_EQ(queue.nextDeadlineMicros(), clock.nowMicros());
  queue.runDue();
  ASSERT_EQ(order.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(order[i], i);
}

TEST(TaskQueueTest, ATaskThatPostsItselfCannotStarveTheLoop) {
  FakeClock clock;
  TaskQueue queue(clock);
  int runs = 0;
  std::function<void()> again = [&] {
    ++runs;
    queue.post(again);
  };
  queue.post(again);
  queue.runDue();
  EXPECT_GT(runs, 1);
  EXPECT_LT(runs, 100);
}

}  // namespace
}  // namespace engine
