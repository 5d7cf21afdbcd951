#include <gtest/gtest.h>

#include "engine/src/text/utf8.h"

namespace engine {
namespace {

TEST(Utf8, IllFormedSequencesBecomeReplacementCharacters) {
  struct Case {
    std::string input;
    std::u32string expected;
  };
  const Case cases[] = {
      {"abc", U"abc"},
      {"\xC3\xA9t\xC3\xA9", U"été"},
      {"\xE2\x80\x94", U"\u2014"},
      {"\xF0\x9F\x98\x80", U"\U0001F600"},
      {"a\x80"
       "b",
       U"a\uFFFDb"},                                      // stray continuation byte
      {"\xC0\xAF", U"\uFFFD\uFFFD"},                      // overlong: each byte on its own
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},            // surrogate
      {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
      {"\xE2\x80"
       "x",
       U"\uFFFDx"},                 // truncated: one replacement for the prefix
      {"\xF0\x9F\x98", U"\uFFFD"},  // truncated at the end
      {std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
      {"", U""},
  };
  for (const Case& c : cases) {
    DecodedText d = decodeUtf8(c.input);
    EXPECT_EQ(std::u32string(d.codepoints.begin(), d.codepoints.end()), c.expected) << c.input;
    ASSERT_EQ(d.offsets.size(), d.codepoints.size() + 1);
    EXPECT_EQ(d.offsets.back(), d.text.size());
    // The sanitised text decodes to the same code points.
    DecodedText again = decodeUtf8(d.text);
    EXPECT_EQ(again.codepoints, d.codepoints);
    EXPECT_EQ(again.text, d.text);
  }
}

}  // namespace
}  // namespace engine
