// The cost of one sampling tick with the real X11 probe while the pointer rests: the common case,
// paid 12.5 times a second for as long as the program runs. Needs an X display (DISPLAY).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "core/src/app/app_providers.h"
#include "core/tests/fake_settings.h"
#include "picker/src/di.h"
#include "toolkit/src/state/provider_container.h"

namespace {

void BM_RefreshPreviewPointerResting(benchmark::State& bench) {
  if (!std::getenv("DISPLAY")) {
    bench.SkipWithError("needs an X display");
    return;
  }
  auto settings = std::make_shared<korvel::testing::FakeSettings>();
  toolkit::ProviderContainer container(
      {korvel::settingsServiceProvider.overrideWithValue(settings)});
  auto& controller = container.notifier(dapplet::pickerProvider);
  int published = 0;
  auto subscription = container.listen(
      dapplet::pickerProvider,
      [&](const dapplet::PickerState&, const dapplet::PickerState&) { ++published; });
  // Connects and takes the first preview; a connection refused at the first tick is retried at
  // the next, as in the program.
  for (int tick = 0; tick < 10 && !container.read(dapplet::pickerProvider).preview(); ++tick) {
    controller.refreshPreview();
  }
  if (const auto first = container.read(dapplet::pickerProvider); !first.preview()) {
    const std::string why = "the probe read no colour: " + first.error().value_or("no error");
    bench.SkipWithError(why.c_str());
    return;
  }
  published = 0;
  for (auto _ : bench) controller.refreshPreview();
  bench.counters["published"] = published;
  container.dispose();
}
BENCHMARK(BM_RefreshPreviewPointerResting);

}  // namespace

BENCHMARK_MAIN();
