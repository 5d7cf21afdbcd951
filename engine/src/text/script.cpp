/*
 * Maps code points to the writing systems that fonts are chosen by, and those to four-letter
 * codes. The lookup is a binary search in a constant table of ranges, with a fixed answer for code
 * points that lie in none of them. Characters used with several scripts are given as common or
 * inherited, and it is left to the caller to take the script from their neighbours.
 */
#include "engine/src/text/script.h"

#include <cstddef>

namespace engine {

namespace {

// Both ends are inclusive, so a single character has first equal to last, as U+00AA does.
struct Range {
  char32_t first;
  char32_t last;
  Script script;
};

// Sorted, non-overlapping; gaps are kCommon below U+0250 and the other punctuation blocks,
// kOther elsewhere (see scriptOf).
constexpr Range kRanges[] = {
    {0x0041, 0x005A, Script::kLatin},     {0x0061, 0x007A, Script::kLatin},
    {0x00AA, 0x00AA, Script::kLatin},     {0x00BA, 0x00BA, Script::kLatin},
    {0x00C0, 0x00D6, Script::kLatin},     {0x00D8, 0x00F6, Script::kLatin},
    {0x00F8, 0x024F, Script::kLatin},     {0x0250, 0x02AF, Script::kLatin},
    {0x02B0, 0x02FF, Script::kCommon},    {0x0300, 0x036F, Script::kInherited},
    {0x0370, 0x03FF, Script::kGreek},     {0x0400, 0x052F, Script::kCyrillic},
    {0x1100, 0x11FF, Script::kHangul},    {0x1AB0, 0x1AFF, Script::kInherited},
    {0x1C80, 0x1C8F, Script::kCyrillic},  {0x1D00, 0x1DBF, Script::kLatin},
    {0x1DC0, 0x1DFF, Script::kInherited}, {0x1E00, 0x1EFF, Script::kLatin},
    {0x1F00, 0x1FFF, Script::kGreek},     {0x2000, 0x200B, Script::kCommon},
    {0x200C, 0x200D, Script::kInherited}, {0x200E, 0x20CF, Script::kCommon},
    {0x20D0, 0x20FF, Script::kInherited}, {0x2100, 0x2BFF, Script::kCommon},
    {0x2C60, 0x2C7F, Script::kLatin},     {0x2DE0, 0x2DFF, Script::kCyrillic},
    {0x2E00, 0x2E7F, Script::kCommon},    {0x2E80, 0x2FDF, Script::kHan},
    {0x2FF0, 0x3004, Script::kCommon},    {0x3005, 0x3005, Script::kHan},
    {0x3006, 0x3006, Script::kCommon},    {0x3007, 0x3007, Script::kHan},
    {0x3008, 0x3020, Script::kCommon},    {0x3021, 0x3029, Script::kHan},
    {0x302A, 0x302D, Script::kInherited}, {0x302E, 0x302F, Script::kHangul},
    {0x3030, 0x3037, Script::kCommon},    {0x3038, 0x303B, Script::kHan},
    {0x303C, 0x303F, Script::kCommon},    {0x3041, 0x3096, Script::kHiragana},
    {0x3099, 0x309A, Script::kInherited}, {0x309B, 0x309C, Script::kCommon},
    {0x309D, 0x309F, Script::kHiragana},  {0x30A0, 0x30A0, Script::kCommon},
    {0x30A1, 0x30FA, Script::kKatakana},  {0x30FB, 0x30FC, Script::kCommon},
    {0x30FD, 0x30FF, Script::kKatakana},  {0x3131, 0x318E, Script::kHangul},
    {0x3190, 0x31EF, Script::kCommon},    {0x31F0, 0x31FF, Script::kKatakana},
    {0x3200, 0x33FF, Script::kCommon},    {0x3400, 0x4DBF, Script::kHan},
    {0x4DC0, 0x4DFF, Script::kCommon},    {0x4E00, 0x9FFF, Script::kHan},
    {0xA640, 0xA69F, Script::kCyrillic},  {0xA720, 0xA7FF, Script::kLatin},
    {0xA960, 0xA97F, Script::kHangul},    {0xAB30, 0xAB6F, Script::kLatin},
    {0xAC00, 0xD7FF, Script::kHangul},    {0xF900, 0xFAFF, Script::kHan},
    {0xFB00, 0xFB06, Script::kLatin},     {0xFE00, 0xFE0F, Script::kInherited},
    {0xFE10, 0xFE1F, Script::kCommon},    {0xFE20, 0xFE2F, Script::kInherited},
    {0xFE30, 0xFE6F, Script::kCommon},    {0xFEFF, 0xFEFF, Script::kCommon},
    {0xFF01, 0xFF20, Script::kCommon},    {0xFF21, 0xFF3A, Script::kLatin},
    {0xFF3B, 0xFF40, Script::kCommon},    {0xFF41, 0xFF5A, Script::kLatin},
    {0xFF5B, 0xFF65, Script::kCommon},    {0xFF66, 0xFF6F, Script::kKatakana},
    {0xFF70, 0xFF70, Script::kCommon},    {0xFF71, 0xFF9D, Script::kKatakana},
    {0xFF9E, 0xFF9F, Script::kCommon},    {0xFFA0, 0xFFDC, Script::kHangul},
    {0xFFE0, 0xFFFD, Script::kCommon},    {0x1F000, 0x1FAFF, Script::kCommon},
    {0x20000, 0x3FFFF, Script::kHan},     {0xE0100, 0xE01EF, Script::kInherited},
};

}  // namespace

// The search relies on kRanges being sorted and free of overlaps; a new range has to go in at its
// place, or code points near it may be missed. For example, U+3042 falls in 3041-3096 and is
// Hiragana, while U+30FC has a range of its own as common, because both kana use it.
Script scriptOf(char32_t cp) {
  std::size_t lo = 0, hi = sizeof(kRanges) / sizeof(kRanges[0]);
  // The candidates are [lo, hi), with hi excluded. Setting hi to mid, not mid - 1, also keeps the
  // unsigned index from wrapping when mid is 0.
  while (lo < hi) {
    std::size_t mid = (lo + hi) / 2;
    if (cp < kRanges[mid].first) {
      hi = mid;
    } else if (cp > kRanges[mid].last) {
      lo = mid + 1;
    } else {
      return kRanges[mid].script;
    }
  }
  // The digit U+0031 lies before the first range and becomes common; the Hebrew letter U+05D0
  // falls in the gap after 052F and becomes kOther.
  return cp < 0x0250 ? Script::kCommon : Script::kOther;
}

// Returns string literals, so the caller has nothing to free and may keep the pointer.
const char* scriptCode(Script script) {
  // There is no default label, so a compiler can warn when a new Script value has no case here.
  switch (script) {
    case Script::kLatin:
      return "Latn";
    case Script::kGreek:
      return "Grek";
    case Script::kCyrillic:
      return "Cyrl";
    case Script::kHan:
      return "Hani";
    case Script::kHiragana:
      return "Hira";
    case Script::kKatakana:
      return "Kana";
    case Script::kHangul:
      return "Hang";
    case Script::kCommon:
      return "Zyyy";
    case Script::kInherited:
      return "Zinh";
    case Script::kOther:
      return "Zzzz";
  }
  // Reached only by a value outside the enumeration; it counts as unknown, like kOther.
  return "Zzzz";
}

}  // namespace engine
