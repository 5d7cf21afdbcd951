#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/src/text/line_breaker.h"
#include "engine/src/text/utf8.h"

namespace engine {
namespace {

// The text cut at every break opportunity; "|" marks a mandatory break.
std::vector<std::string> segments(const std::string& utf8) {
  DecodedText d = decodeUtf8(utf8);
  std::vector<Break> breaks = findLineBreaks(d.codepoints);
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t i = 1; i <= d.codepoints.size(); ++i) {
    if (breaks[i] == Break::kNone) continue;
    std::string piece = d.text.substr(d.offsets[start], d.offsets[i] - d.offsets[start]);
    if (breaks[i] == Break::kMandatory && i < d.codepoints.size()) piece += "|";
    out.push_back(piece);
    start = i;
  }
  return out;
}

TEST(LineBreaker, BreaksWhereOurLanguagesAllowIt) {
  struct Case {
    std::string text;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"Press Space — or left-click", {"Press ", "Space ", "— ", "or ", "left-", "click"}},
      // No break before a comma, even after a dash.
      {"ekranu —, aby", {"ekranu ", "—, ", "aby"}},
      // An apostrophe is a quote mark: no break around it.
      {"n’importe où à l’écran", {"n’importe ", "où ", "à ", "l’écran"}},
      {"(a) [b] «c»", {"(a) ", "[b] ", "«c»"}},
      {"3.5 x 10,000", {"3.5 ", "x ", "10,000"}},
      {"one\ntwo", {"one\n|", "two"}},
      {"a\r\nb", {"a\r\n|", "b"}},
      {"a\u00A0b c", {"a\u00A0b ", "c"}},
      // Chinese: between any two characters, never before closing punctuation.
      {"按空格键，或在屏幕。", {"按", "空", "格", "键，", "或", "在", "屏", "幕。"}},
      // Japanese: and never before small kana or the prolonged sound mark.
      {"スペースキーを押すか、画面",
       {"ス", "ペー", "ス", "キー", "を", "押", "す", "か、", "画", "面"}},
      {"クリック", {"ク", "リッ", "ク"}},
      {"「取得」します", {"「取", "得」", "し", "ま", "す"}},
      // Korean: at spaces only.
      {"스페이스 키를 누르거나", {"스페이스 ", "키를 ", "누르거나"}},
      // Combining marks stay with their base.
      {"e\u0301e\u0301 x", {"e\u0301e\u0301 ", "x"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(segments(c.text), c.expected) << c.text;
}

TEST(LineBreaker, EndOfTextIsMandatory) {
  std::u32string text = U"ab";
  std::vector<Break> b = findLineBreaks(std::vector<char32_t>(text.begin(), text.end()));
  ASSERT_EQ(b.size(), 3u);
  EXPECT_EQ(b[0], Break::kNone);
  EXPECT_EQ(b[2], Break::kMandatory);
}

}  // namespace
}  // namespace engine
