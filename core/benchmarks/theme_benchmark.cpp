// What the frame pays for its themes: it asks for the light and the dark theme at every build.
#include <benchmark/benchmark.h>

#include "core/src/ui/theme.h"
#include "toolkit/src/color/scheme_tonal_spot.h"

namespace {

// Both themes, as every build of the frame makes them (the seed's schemes already kept).
void BM_KorvelThemeLightAndDark(benchmark::State& state) {
  for (auto _ : state) {
    korvel::ThemeData light = korvel::KorvelTheme::light();
    korvel::ThemeData dark = korvel::KorvelTheme::dark();
    benchmark::DoNotOptimize(light);
    benchmark::DoNotOptimize(dark);
  }
}
BENCHMARK(BM_KorvelThemeLightAndDark);

// The work that is done once: both schemes of a seed from nothing (palettes and every role).
void BM_TonalSpotSchemesFromSeed(benchmark::State& state) {
  for (auto _ : state) {
    const toolkit::SchemePalettes palettes = toolkit::tonalSpotPalettes(korvel::kKorvelSeedColor);
    toolkit::ColorScheme light =
        toolkit::DynamicScheme(palettes, toolkit::Brightness::kLight).colorScheme();
    toolkit::ColorScheme dark =
        toolkit::DynamicScheme(palettes, toolkit::Brightness::kDark).colorScheme();
    benchmark::DoNotOptimize(light);
    benchmark::DoNotOptimize(dark);
  }
}
BENCHMARK(BM_TonalSpotSchemesFromSeed);

}  // namespace

BENCHMARK_MAIN();
