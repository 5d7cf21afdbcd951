// What a large settings file costs: the load before the first frame, and the UI thread's share of
// a change (the encoding and writing happen on the store's worker).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/src/services/settings.h"
#include "core/tests/temp_folder.h"
#include "toolkit/src/async/manual_task_runner.h"

namespace {

std::string fileOfKeys(int64_t keys) {
  std::string text = "{";
  for (int64_t i = 0; i < keys; ++i) {
    text += "\"key" + std::to_string(i) + "\": \"value " + std::to_string(i) + "\"";
    if (i + 1 < keys) text += ",\n";
  }
  return text + "}";
}

// Construction of the store on a folder whose settings.json holds `range(0)` keys: read,
// decoded and indexed.
void BM_LoadSettingsKeys(benchmark::State& state) {
  korvel::testing::TempFolder dir;
  const std::string text = fileOfKeys(state.range(0));
  korvel::testing::writeBytes(dir.path() / "settings.json", text);
  auto ui = std::make_shared<toolkit::ManualTaskRunner>();
  for (auto _ : state) {
    korvel::JsonSettingsService store(dir.str(), ui);
    benchmark::DoNotOptimize(store.getString("key0"));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  state.counters["file_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_LoadSettingsKeys)
    ->Arg(20'000)
    ->Arg(50'000)
    ->Arg(200'000)
    ->Unit(benchmark::kMillisecond);

// What a pick costs the UI thread on a store of `range(0)` keys: the value stored and the change
// handed to the worker. The worker's writes are left to run meanwhile.
void BM_SetStringOnLargeStore(benchmark::State& state) {
  korvel::testing::TempFolder dir;
  korvel::testing::writeBytes(dir.path() / "settings.json", fileOfKeys(state.range(0)));
  auto ui = std::make_shared<toolkit::ManualTaskRunner>();
  auto store = std::make_unique<korvel::JsonSettingsService>(dir.str(), ui);
  int n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(store->setString("pick.history", std::to_string(++n)));
    state.PauseTiming();
    ui->runPending();
    state.ResumeTiming();
  }
  store.reset();
}
BENCHMARK(BM_SetStringOnLargeStore)->Arg(200'000)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
