/*
 * Checks that a promise settles once and hands its outcome to callbacks, and that a worker thread
 * runs tasks in posting order, with results coming back through a queue that the test drives.
 */
#include "toolkit/src/async/future.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "toolkit/src/async/manual_task_runner.h"
#include "toolkit/src/async/worker_thread.h"

namespace toolkit {
namespace {

TEST(FutureTest, CallbacksRunOnceWhenTheOutcomeArrivesOrAtOnceAfter) {
  Promise<int> promise;
  Future<int> future = promise.future();
  std::vector<std::string> seen;
  future.then(
      [&](const Future<int>::Outcome& o) { seen.push_back(std::to_string(std::get<int>(o))); });
  EXPECT_FALSE(future.isDone());
  promise.succeed(7);
  promise.fail("late");  // ignored: already complete
  // The future is already complete, so this callback runs inside then() itself.
  future.then([&](const Future<int>::Outcome&) { seen.push_back("after"); });
  EXPECT_EQ(seen, (std::vector<std::string>{"7", "after"}));
  EXPECT_EQ(future.value(), 7);
  EXPECT_FALSE(future.error());

  Completion failed = Completion::failure("disk full");
  EXPECT_TRUE(failed.failed());
  EXPECT_EQ(failed.error(), "disk full");
  EXPECT_THROW(failed.value(), std::runtime_error);
}

TEST(WorkerThreadTest, RunsTasksInOrderAndHandsResultsBackThroughTheUiQueue) {
  ManualTaskRunner ui;
  std::vector<int> order;
  std::atomic<int> ran{0};
  {
    WorkerThread worker;
    for (int i = 0; i < 50; ++i) {
      worker.post([&, i] {
        ++ran;
        // The order is recorded by tasks on the ui queue; the counter is raised on the worker and
        // so is atomic.
        ui.post([&, i] { order.push_back(i); });
      });
    }
    ASSERT_TRUE(ui.runUntil([&] { return order.size() == 50; }));
  }
  for (int i = 0; i < 50; ++i) EXPECT_EQ(order[i], i);
  EXPECT_EQ(ran.load(), 50);
}

TEST(WorkerThreadTest, FinishesQueuedWorkBeforeItStops) {
  std::atomic<int> ran{0};
  {
    WorkerThread worker;
    for (int i = 0; i < 100; ++i) worker.post([&] { ++ran; });
  }
  // Leaving the scope destroyed the worker, whose destructor must first run what was still queued.
  EXPECT_EQ(ran.load(), 100);
}

}  // namespace
}  // namespace toolkit
