/*
 * Turns arbitrary bytes into well-formed UTF-8 plus matching lists of code points and byte
 * offsets. decodeUtf8 walks the input once; each step yields one code point, real or U+FFFD, which
 * appendUtf8 encodes into the output. Offsets therefore refer to the rewritten text, which can be
 * longer than the input, since one bad byte becomes three.
 */
#include "engine/src/text/utf8.h"

namespace engine {

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

DecodedText decodeUtf8(std::string_view in) {
  DecodedText out;
  out.text.reserve(in.size());
  size_t i = 0;
  auto byte = [&in](size_t k) { return static_cast<uint8_t>(in[k]); };
  while (i < in.size()) {
    uint8_t b0 = byte(i);
    char32_t cp = 0xFFFD;
    size_t length = 1;
    if (b0 < 0x80) {
      cp = b0;
    } else {
      int need = 0;
      char32_t value = 0;
      // The valid range of the second byte rules out overlong forms, surrogates and values
      // beyond U+10FFFF.
      uint8_t lo = 0x80, hi = 0xBF;
      if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
        value = b0 & 0x1F;
      } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        value = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
      } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        value = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
      }
      // Bytes that cannot lead a sequence (80 to C1, F5 to FF) leave need at 0 and are replaced
      // one at a time.
      if (need > 0) {
        size_t k = 1;
        for (; k <= static_cast<size_t>(need) && i + k < in.size(); ++k) {
          uint8_t b = byte(i + k);
          if (k == 1 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF)) break;
          value = (value << 6) | (b & 0x3F);
        }
        // k counts the accepted bytes, lead included. E2 82 AC ends with k = 3 and gives U+20AC;
        // E2 82 41 stops at k = 2, so two bytes become one U+FFFD and 41 is decoded next.
        if (k == static_cast<size_t>(need) + 1) {
          cp = value;
          length = k;
        } else {
          length = k;  // the well-formed prefix is one replacement
        }
      }
    }
    out.offsets.push_back(static_cast<uint32_t>(out.text.size()));
    out.codepoints.push_back(cp);
    appendUtf8(out.text, cp);
    i += length;
  }
  // Lets offsets[i + 1] end the last code point too; empty input gives the single offset 0.
  out.offsets.push_back(static_cast<uint32_t>(out.text.size()));
  return out;
}

}  // namespace engine
