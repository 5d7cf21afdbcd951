// The HEX parser on any text: it must never crash, and a colour it reads must give back its own
// notation, whose digits are the input's.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "picker/src/logic/models.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto color = dapplet::parseHex(text);
  if (!color) return 0;
  const std::string hex = color->hex();
  if (dapplet::parseHex(hex) != color) __builtin_trap();
  // Six digits somewhere in the input, the same ones without regard to case.
  const size_t at = text.find_first_of("0123456789abcdefABCDEF");
  if (at == std::string_view::npos || text.size() - at < 6) __builtin_trap();
  for (size_t i = 0; i < 6; ++i) {
    if (std::toupper(static_cast<unsigned char>(text[at + i])) != hex[1 + i]) __builtin_trap();
  }
  return 0;
}
