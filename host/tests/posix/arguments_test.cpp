#include "host/posix/arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ArgumentsTest, SkipsTheProgramAndKeepsEachArgumentAsGiven) {
  const char* none[] = {"/opt/ostrel/ostrel"};
  EXPECT_EQ(ArgumentsUtf8(1, none), std::vector<std::string>{});
  const char* two[] = {"ostrel", "a b", "\xd0\x96\xc3\xa9", ""};
  EXPECT_EQ(ArgumentsUtf8(4, two), (std::vector<std::string>{"a b", "\xd0\x96\xc3\xa9", ""}));
}

TEST(ArgumentsTest, AnArgumentThatIsNotUtf8ArrivesEmpty) {
  const char* latin1[] = {"ostrel", "Gr\xfc\xdf\x65", "ok"};  // "Grüße" in Latin-1
  EXPECT_EQ(ArgumentsUtf8(3, latin1), (std::vector<std::string>{"", "ok"}));
}

TEST(ArgumentsTest, Utf8Validity) {
  struct Case {
    const char* text;
    bool valid;
  };
  const Case cases[] = {
      {"", true},
      {"plain", true},
      {"\xc3\xbc", true},           // ü
      {"\xe6\x97\xa5", true},       // 日
      {"\xf0\x9f\x8e\xa8", true},   // U+1F3A8
      {"\xf4\x8f\xbf\xbf", true},   // U+10FFFF, the last code point
      {"\xc3", false},              // cut short
      {"\x80", false},              // continuation without a lead
      {"\xc0\xaf", false},          // overlong '/'
      {"\xe0\x80\xaf", false},      // overlong, three bytes
      {"\xed\xa0\x80", false},      // a surrogate, U+D800
      {"\xf4\x90\x80\x80", false},  // past U+10FFFF
      {"\xff", false},
      {"a\xe6\x97z", false},  // broken in the middle
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.text;
}

}  // namespace
