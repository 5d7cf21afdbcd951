#include "toolkit/src/engine/timer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "toolkit/src/engine/engine.h"
#include "toolkit/tests/harness/fake_engine.h"

namespace toolkit {
namespace {

// On an engine with periodic timers, and on one whose table ends before them (each tick then
// arms the next).
EngineAppApi tableOf(const testing::FakeEngine& fake, bool periodic) {
  EngineAppApi api = fake.api();
  if (!periodic) api.size = offsetof(EngineAppApi, startPeriodicTimer);
  return api;
}

TEST(TimerTest, APeriodicTimerTicksEachPeriodUntilItsHandleGoesEvenFromItsOwnTick) {
  for (const bool periodic : {true, false}) {
    SCOPED_TRACE(periodic ? "engine with periodic timers" : "older engine");
    testing::FakeEngine fake;
    const EngineAppApi api = tableOf(fake, periodic);
    Engine engine(api);
    const std::int64_t start = fake.now();
    std::vector<std::int64_t> ticks;
    Timer timer;
    timer = Timer::periodic(engine, std::chrono::milliseconds(80), [&] {
      ticks.push_back(fake.now() - start);
      if (ticks.size() == 3) timer = Timer();  // the callback drops the last handle
    });
    fake.advanceTo(start + 79'000);
    EXPECT_TRUE(ticks.empty());
    fake.advanceTo(start + 1'000'000);
    EXPECT_EQ(ticks, (std::vector<std::int64_t>{80'000, 160'000, 240'000}));
    EXPECT_FALSE(timer.isActive());
    EXPECT_EQ(fake.pendingTimers(), 0u) << "nothing left armed";
  }
}

}  // namespace
}  // namespace toolkit
