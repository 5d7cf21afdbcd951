// The engine's data file reader on any text: it must never crash, and what it accepts must give
// the same lists when read a second time.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/src/data/engine_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto parsed = engine::EngineData::parse(text, &error);
  if (!parsed) {
    // A refusal always says why.
    if (error.empty()) __builtin_trap();
    return 0;
  }
  const auto again = engine::EngineData::parse(text, &error);
  if (!again) __builtin_trap();
  for (const char* name : {"sans-serif", "monospace", "serif", "any", "Hani", "Hani-ja", ""}) {
    if (parsed->familyList(name) != again->familyList(name)) __builtin_trap();
    if (parsed->fallbackList(name) != again->fallbackList(name)) __builtin_trap();
  }
  return 0;
}
