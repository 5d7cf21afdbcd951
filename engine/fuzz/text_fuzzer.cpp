// The text layout's entry on any bytes: UTF-8 decoding and line breaking. Neither may crash;
// the decoded text is valid UTF-8 that decodes to the same code points, with one offset per code
// point, and the breaks have one entry per code point and one for the end, which is mandatory.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/src/text/line_breaker.h"
#include "engine/src/text/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const engine::DecodedText decoded = engine::decodeUtf8(input);
  if (decoded.offsets.size() != decoded.codepoints.size() + 1) __builtin_trap();
  if (decoded.offsets.back() != decoded.text.size()) __builtin_trap();
  const engine::DecodedText again = engine::decodeUtf8(decoded.text);
  if (again.codepoints != decoded.codepoints || again.text != decoded.text) __builtin_trap();

  const auto breaks = engine::findLineBreaks(decoded.codepoints);
  if (breaks.size() != decoded.codepoints.size() + 1) __builtin_trap();
  if (breaks.back() != engine::Break::kMandatory) __builtin_trap();
  for (const char32_t c : decoded.codepoints) engine::mayStartLine(c);
  return 0;
}
