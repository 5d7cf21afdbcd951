// The settings file's decoder on any bytes: it must never crash, and what it accepts must come
// back unchanged through the encoder, and agree with the JSON library's own reading.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include <nlohmann/json.hpp>

#include "core/src/services/settings.h"

using korvel::JsonSettingsService;
using nlohmann::ordered_json;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  ordered_json decoded;
  try {
    decoded = JsonSettingsService::decode(text);
  } catch (const std::exception&) {
    return 0;
  }
  if (!decoded.is_object()) __builtin_trap();
  const std::string encoded = JsonSettingsService::encode(decoded);
  if (JsonSettingsService::decode(encoded) != decoded) __builtin_trap();
  // The library's reader looks keys up one by one: only on small inputs.
  if (size < 4096 && ordered_json::parse(text) != decoded) __builtin_trap();
  return 0;
}
