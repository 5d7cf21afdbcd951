/*
 * Checks a queue of timers and posted tasks against a fake clock. The tests advance time by hand
 * and call runDue to run what is due, so every deadline can be checked to the microsecond without
 * waiting. Callbacks write to local counters and vectors, which are compared after each call. The
 * global allocation operators are replaced for the whole program, so that one test can count
 * allocations.
 */
#include "engine/src/runtime/task_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>
#include <vector>

// Allocations counted, for the timers that must tick without any.
namespace {
// Atomic because any thread may allocate, and initialised at compile time, so it is ready for
// allocations made before main.
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  ++allocations;
  // A malloc of zero bytes may return null, which would look like a failure here, so one byte is
  // requested instead.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// The pair of the operator new above, which GCC cannot see through.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
// The compiler may call this form when it knows the size. It must free too, since the memory came
// from malloc.
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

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
  // The result is the number of callbacks run, none yet.
  EXPECT_EQ(queue.runDue(), 0);
  clock.advance(79'999);
  queue.runDue();
  EXPECT_EQ(fired, (std::vector<std::string>{"a"}));
  clock.advance(1);
  queue.runDue();
  EXPECT_EQ(fired, (std::vector<std::string>{"a", "b", "c"}));
  // With nothing left there is no deadline at all, and the cancelled timer leaves none behind.
  EXPECT_FALSE(queue.nextDeadlineMicros());
}

TEST(TaskQueueTest, ARepeatingTimerRunsOncePerCallAndCancellationWithinABatchHolds) {
  FakeClock clock;
  TaskQueue queue(clock);
  int ticks = 0;
  // A named std::function, since a lambda cannot refer to itself when it starts the next timer.
  std::function<void()> tick = [&] {
    ++ticks;
    queue.startTimer(0, tick);  // due at once: must wait for the next call
  };
  queue.startTimer(0, tick);
  queue.runDue();
  queue.runDue();
  EXPECT_EQ(ticks, 2);

  int ran = 0;
  // Declared before the first timer because that callback reads it by reference, by which time the
  // second timer's id is stored.
  TaskQueue::TimerId second = 0;
  queue.startTimer(5, [&] {
    ++ran;
    queue.cancelTimer(second);
  });
  second = queue.startTimer(5, [&] { ++ran; });
  clock.advance(5);
  queue.runDue();
  // Both timers are due at 5, but the first cancels the second before its turn in the same batch.
  EXPECT_EQ(ran, 1);
}

TEST(TaskQueueTest, APeriodicTimerKeepsItsPaceRunsOncePerCallAndStopsWhenCancelled) {
  FakeClock clock;
  TaskQueue queue(clock);
  std::vector<int64_t> at;
  const int64_t start = clock.nowMicros();
  const auto id =
      queue.startPeriodicTimer(80'000, [&] { at.push_back(clock.nowMicros() - start); });
  EXPECT_EQ(queue.nextDeadlineMicros(), start + 80'000);
  clock.advance(79'999);
  queue.runDue();
  EXPECT_TRUE(at.empty());
  clock.advance(20'001);  // 20 ms late: the next one is still due at 160 ms
  queue.runDue();
  // The pace is counted from the deadline of 80,000 and not from the late run at 100,000, which
  // would give 180,000.
  EXPECT_EQ(queue.nextDeadlineMicros(), start + 160'000);
  clock.advance(240'000);  // three periods behind: one run per call, not a burst
  EXPECT_EQ(queue.runDue(), 1);
  // The clock stands at 340,000 and the timer is still behind after one run, so a second call at
  // the same time runs it again.
  EXPECT_EQ(queue.runDue(), 1);
  EXPECT_EQ(at, (std::vector<int64_t>{100'000, 340'000, 340'000}));

  queue.cancelTimer(id);
  clock.advance(1'000'000);
  EXPECT_EQ(queue.runDue(), 0);
  EXPECT_FALSE(queue.nextDeadlineMicros());
}

TEST(TaskQueueTest, APeriodicTimerCancelledByItselfOrByAnEarlierTimerRunsNoMore) {
  FakeClock clock;
  TaskQueue queue(clock);
  int own = 0;
  TaskQueue::TimerId self = 0;
  self = queue.startPeriodicTimer(10, [&] {
    // Cancels the timer from inside its own callback, at the second run; the eight rounds that
    // follow must add nothing.
    if (++own == 2) queue.cancelTimer(self);
  });
  int other = 0;
  TaskQueue::TimerId victim = 0;
  queue.startTimer(30, [&] { queue.cancelTimer(victim); });
  // Timers with equal deadlines run in start order, so at 30 the cancelling one goes first and
  // this one never runs.
  victim = queue.startPeriodicTimer(30, [&] { ++other; });  // due with the one that cancels it
  for (int i = 0; i < 10; ++i) {
    clock.advance(10);
    queue.runDue();
  }
  EXPECT_EQ(own, 2);
  EXPECT_EQ(other, 0);
  EXPECT_FALSE(queue.nextDeadlineMicros());
}

TEST(TaskQueueTest, APeriodicTimerTicksWithoutAllocating) {
  FakeClock clock;
  TaskQueue queue(clock);
  int ticks = 0;
  queue.startPeriodicTimer(80'000, [&] { ++ticks; });
  clock.advance(80'000);
  queue.runDue();  // the first batch sets the batch's capacity
  const long before = allocations.load();
  for (int i = 0; i < 100; ++i) {
    clock.advance(80'000);
    queue.runDue();
  }
  EXPECT_EQ(allocations.load() - before, 0);
  // One run to warm up and one for each of the 100 steps.
  EXPECT_EQ(ticks, 101);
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
  // A loop sleeping until 50,000 would miss this one unless woken.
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
  // After the join all 100 tasks are queued. They run below on this thread, so the vector needs no
  // lock.
  poster.join();
  EXPECT_EQ(wakes.load(), 100);
  EXPECT_TRUE(queue.hasPostedTasks());
  // A posted task counts as due now, so the loop will not sleep on it.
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
  // The queue never empties, so the call can only return if it limits how many tasks it runs.
  EXPECT_LT(runs, 100);
}

}  // namespace
}  // namespace engine
