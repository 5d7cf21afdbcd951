#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

enum class Break : uint8_t { kNone, kAllowed, kMandatory };

// Line-break opportunities by the Unicode line-breaking rules, for the classes that our texts
// use: spaces, hyphens and dashes, quotes and brackets, numbers, Chinese and Japanese (a break
// between any two ideographs or kana, none before closing punctuation such as "。" or "、", small
// kana or the prolonged sound mark), and Korean, which breaks only at spaces.
// The result has one entry per code point: entry i says whether a line may end before it; the
// last entry, for the end of the text, is always kMandatory.
std::vector<Break> findLineBreaks(std::span<const char32_t> text);

// False for characters that no line may start with (closing punctuation, commas and stops,
// small kana, marks): where a word too long for its line is cut, the cut avoids them.
bool mayStartLine(char32_t c);

}  // namespace engine
