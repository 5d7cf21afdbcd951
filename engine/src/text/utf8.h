#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Text as code points, with the byte offset of each in `text`. Every ill-formed sequence of the
// input became U+FFFD (one per maximal ill-formed part, as the Unicode standard recommends),
// so `text` is valid UTF-8 and offsets into it are what the layout's callers use.
struct DecodedText {
  std::string text;
  std::vector<char32_t> codepoints;
  std::vector<uint32_t> offsets;  // one per code point, plus text.size() at the end
};

DecodedText decodeUtf8(std::string_view input);

void appendUtf8(std::string& out, char32_t cp);

}  // namespace engine
