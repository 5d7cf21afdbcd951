#pragma once

#include <cstdint>

namespace engine {

// The writing systems that fonts are chosen by. Others count as kOther and are drawn by
// whatever installed font has them.
enum class Script : uint8_t {
  kCommon,     // punctuation, digits, symbols: takes the script of its neighbours
  kInherited,  // combining marks: takes the script of the base
  kLatin,
  kGreek,
  kCyrillic,
  kHan,
  kHiragana,
  kKatakana,
  kHangul,
  kOther,
};

Script scriptOf(char32_t cp);

// The four-letter ISO 15924 code ("Latn", "Hani", ...), as used in the engine's data file.
const char* scriptCode(Script script);

}  // namespace engine
