/*
 * Kills a process with SIGKILL while it keeps rewriting its settings, 100 times over, and checks
 * that settings.json still parses and holds one complete value. The parent saves a first value,
 * then in each round forks a child that rewrites the same key without end. It waits on a pipe for
 * news of the child's first write, sleeps a random time of up to 30 ms and kills the child. A
 * round's values start at its number times 1000, so the value read back tells which round wrote
 * it.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "core/src/services/settings.h"
#include "core/tests/temp_folder.h"
#include "toolkit/src/async/manual_task_runner.h"

namespace korvel {
namespace {

// Every value written has this shape, so a torn file cannot pass for a complete one.
std::string payload(int n) {
  // payload(1000) is "1000:" and then 200000 times 'm', as 1000 % 26 is 12. The number in front is
  // enough to rebuild the whole text for comparison.
  return std::to_string(n) + ":" + std::string(200000, static_cast<char>('a' + n % 26));
}

// Tells `started` once the first write is on disk, so that a kill on a loaded machine still
// lands among writes rather than before the first one.
[[noreturn]] void rewriteForever(const std::string& folder, int first, int started) {
  auto ui = std::make_shared<toolkit::ManualTaskRunner>();
  JsonSettingsService store(folder, ui);
  for (int n = first;; ++n) {
    auto done = store.setString("n", payload(n));
    ui->runUntil([&] { return done.isDone(); });
    if (n == first) {
      const char byte = 1;
      (void)!write(started, &byte, 1);
    }
  }
}

TEST(SettingsCrashTest, AKilledWriterLeavesTheOldOrTheNewCompleteFile) {
  testing::TempFolder dir;
  {
    auto ui = std::make_shared<toolkit::ManualTaskRunner>();
    JsonSettingsService store(dir.str(), ui);
    auto done = store.setString("n", payload(0));
    ui->runUntil([&] { return done.isDone(); });
  }
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> delayMicros(0, 30000);
  for (int round = 1; round <= 100; ++round) {
    int started[2];
    ASSERT_EQ(pipe(started), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) rewriteForever(dir.str(), round * 1000, started[1]);
    close(started[1]);
    pollfd ready{started[0], POLLIN, 0};
    const bool wrote = poll(&ready, 1, 10000) == 1;
    close(started[0]);
    // The ASSERT below leaves the test at once, so a writer still running has to be killed before
    // it.
    if (!wrote) kill(child, SIGKILL);
    ASSERT_TRUE(wrote) << "round " << round << ": the writer never finished its first write";
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);

    const std::string text = testing::readBytes(dir.path() / "settings.json");
    nlohmann::json parsed;
    ASSERT_NO_THROW(parsed = nlohmann::json::parse(text)) << "round " << round << ": torn file";
    ASSERT_TRUE(parsed.is_object());
    const std::string value = parsed.at("n").get<std::string>();
    const int n = std::stoi(value);
    ASSERT_EQ(value, payload(n)) << "round " << round;
    ASSERT_GE(n, round * 1000) << "round " << round << ": this round's writes are missing";
  }
}

}  // namespace
}  // namespace korvel
