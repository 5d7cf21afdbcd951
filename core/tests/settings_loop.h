#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "toolkit/src/async/future.h"
#include "toolkit/src/async/manual_task_runner.h"

namespace korvel::testing {

// The UI loop that a settings store under test hands its write outcomes back to; the test runs
// it, as the engine would.
struct SettingsLoop {
  // Runs the loop until the write `c` has completed; fails the test when it never does.
  void settle(const toolkit::Completion& c) const {
    ASSERT_TRUE(ui->runUntil([&] { return c.isDone(); })) << "write did not complete";
  }

  std::shared_ptr<toolkit::ManualTaskRunner> ui = std::make_shared<toolkit::ManualTaskRunner>();
};

}  // namespace korvel::testing
