#include "toolkit/src/engine/engine_task_runner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "toolkit/src/engine/engine.h"
#include "toolkit/tests/harness/fake_engine.h"

namespace toolkit {
namespace {

// Helper threads (one waiting for the browser opener, the settings writer) keep the runner and may
// post after the application let go of its engine at exit.
TEST(EngineTaskRunnerTest, WhatIsPostedAfterTheEngineIsGoneIsDropped) {
  testing::FakeEngine fake;
  auto engine = std::make_unique<Engine>(fake.api());
  auto runner = std::make_shared<EngineTaskRunner>(*engine);
  int ran = 0;
  runner->post([&] { ++ran; });
  fake.runDue();
  EXPECT_EQ(ran, 1);

  engine.reset();
  runner->post([&] { ++ran; });
  fake.runDue();
  EXPECT_EQ(ran, 1);
}

TEST(EngineTaskRunnerTest, AThreadPostingWhileTheEngineGoesNeverReachesItAfterwards) {
  testing::FakeEngine fake;
  std::atomic<int> late = 0;        // tasks posted after the engine was gone that still ran
  std::atomic<int> afterwards = 0;  // posts made after the engine was gone
  for (int round = 0; round < 200; ++round) {
    auto engine = std::make_unique<Engine>(fake.api());
    auto runner = std::make_shared<EngineTaskRunner>(*engine);
    std::atomic<bool> alive = true;
    std::atomic<bool> started = false;
    std::thread poster([&] {
      started = true;
      for (int i = 0; i < 50; ++i) {
        const bool gone = !alive;
        if (gone) ++afterwards;
        runner->post([&late, gone] {
          if (gone) ++late;
        });
        std::this_thread::yield();
      }
    });
    while (!started) std::this_thread::yield();
    engine.reset();
    alive = false;
    poster.join();
    fake.runDue();
  }
  EXPECT_GT(afterwards.load(), 0) << "the stress never posted into a gone engine";
  EXPECT_EQ(late.load(), 0);
}

}  // namespace
}  // namespace toolkit
