/*
 * Checks the colour value type and the conversions around it: channels to hex, rgb and hsl texts,
 * and hex text back to channels. Fixed examples pin the rounding, and a sweep through the colour
 * cube shows that hex() and parseHex undo each other. Equality and hashing are covered too,
 * because colours may serve as keys in hashed containers.
 */
#include "picker/src/logic/models.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace dapplet {
namespace {

// One colour and the exact text expected in each notation. The hex text also labels failures.
struct Notations {
  int r, g, b;
  const char* hex;
  const char* rgb;
  const char* hsl;
};

// Worked results, including the rounding corners: a hue that wraps from 360 to 0, a lightness of
// exactly one half, a near-grey with a hue but no saturation, two channels sharing the maximum.
const Notations kNotations[] = {
    {255, 0, 0, "#FF0000", "rgb(255, 0, 0)", "hsl(0, 100%, 50%)"},
    {0, 255, 0, "#00FF00", "rgb(0, 255, 0)", "hsl(120, 100%, 50%)"},
    {0, 0, 255, "#0000FF", "rgb(0, 0, 255)", "hsl(240, 100%, 50%)"},
    {0, 0, 0, "#000000", "rgb(0, 0, 0)", "hsl(0, 0%, 0%)"},
    {255, 255, 255, "#FFFFFF", "rgb(255, 255, 255)", "hsl(0, 0%, 100%)"},
    {128, 128, 128, "#808080", "rgb(128, 128, 128)", "hsl(0, 0%, 50%)"},
    {18, 52, 86, "#123456", "rgb(18, 52, 86)", "hsl(210, 65%, 20%)"},
    {100, 149, 237, "#6495ED", "rgb(100, 149, 237)", "hsl(219, 79%, 66%)"},
    {200, 100, 50, "#C86432", "rgb(200, 100, 50)", "hsl(20, 60%, 49%)"},
    {255, 0, 1, "#FF0001", "rgb(255, 0, 1)", "hsl(0, 100%, 50%)"},
    {254, 253, 1, "#FEFD01", "rgb(254, 253, 1)", "hsl(60, 99%, 50%)"},
    {127, 127, 128, "#7F7F80", "rgb(127, 127, 128)", "hsl(240, 0%, 50%)"},
    {1, 0, 0, "#010000", "rgb(1, 0, 0)", "hsl(0, 100%, 0%)"},
    {10, 20, 30, "#0A141E", "rgb(10, 20, 30)", "hsl(210, 50%, 8%)"},
    {255, 255, 0, "#FFFF00", "rgb(255, 255, 0)", "hsl(60, 100%, 50%)"},
    {0, 255, 255, "#00FFFF", "rgb(0, 255, 255)", "hsl(180, 100%, 50%)"},
};

TEST(PickedColorTest, NotationsOfWorkedColours) {
  for (const auto& n : kNotations) {
    const PickedColor c(n.r, n.g, n.b);
    SCOPED_TRACE(n.hex);
    EXPECT_EQ(c.hex(), n.hex);
    EXPECT_EQ(c.toString(), n.hex);
    EXPECT_EQ(c.rgb(), n.rgb);
    // For (18, 52, 86) the lightness is (86 + 18) / 2 / 255, about 20%, the saturation 68 / 104,
    // about 65%, and the hue 60 * (4 + (18 - 52) / 68) = 210. For (255, 0, 1) the hue is about
    // 359.8, which rounds to 360 and must be shown as 0.
    EXPECT_EQ(c.hsl(), n.hsl);
  }
}

TEST(PickedColorTest, EqualityAndHashFollowTheChannels) {
  const PickedColor a(1, 2, 3);
  EXPECT_EQ(a, PickedColor(1, 2, 3));
  EXPECT_NE(a, PickedColor(3, 2, 1));
  EXPECT_NE(a, PickedColor(1, 2, 4));
  EXPECT_EQ(std::hash<PickedColor>{}(a), std::hash<PickedColor>{}(PickedColor(1, 2, 3)));

  // Channel order matters to the hash too, so permutations do not all collide.
  std::unordered_set<std::size_t> hashes;
  // A plain sum or xor of the channels would give one value for all three orders, for instance 1 ^
  // 2 ^ 3 = 0.
  for (const auto& c : {PickedColor(1, 2, 3), PickedColor(3, 2, 1), PickedColor(2, 1, 3)}) {
    hashes.insert(std::hash<PickedColor>{}(c));
  }
  EXPECT_EQ(hashes.size(), 3u);
}

TEST(PickedColorTest, EveryColourSurvivesItsHexNotation) {
  // The steps of 5 and 3 both reach 255 and the step of 7 ends at 252, which makes 165,464 colours
  // instead of 16.7 million.
  for (int r = 0; r < 256; r += 5) {
    for (int g = 0; g < 256; g += 3) {
      for (int b = 0; b < 256; b += 7) {
        const PickedColor c(r, g, b);
        const auto back = parseHex(c.hex());
        // ASSERT ends the test at the first failure, which also keeps the next line from reading
        // an empty optional.
        ASSERT_TRUE(back.has_value()) << c.hex();
        ASSERT_EQ(*back, c) << c.hex();
      }
    }
  }
}

TEST(ParseHexTest, AcceptedAndRejectedTexts) {
  // These channels are 0x12, 0xAB and 0xEF, so the accepted texts mix digits with letters of both
  // cases.
  const PickedColor expected(18, 171, 239);
  for (const char* text : {"12abEF", "#12abEF", "  #12abEF\t", " 12ABef\n"}) {
    SCOPED_TRACE(text);
    const auto c = parseHex(text);
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(*c, expected);
  }
  // Signs, inner blanks and the 0x prefix are here because common number parsers accept them,
  // while parseHex must insist on exactly six hex digits after an optional single #.
  for (const char* text :
       {"", "#", "##12abEF", "12 bEF", "#12 bEF", "abc", "#abc", "12abEG", "#12abEF00", "0x12ab",
        "+12abE", "-12abE", "# 2abEF", "#-00001", "rgb(1, 2, 3)"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(parseHex(text).has_value());
  }
}

TEST(RgbToHslTest, GreysHaveNoHueOrSaturation) {
  // At 0 and 255 the usual saturation formula divides by zero, so both ends need the grey case as
  // much as the middle does.
  for (int v : {0, 1, 127, 128, 254, 255}) {
    const Hsl hsl = rgbToHsl(v, v, v);
    EXPECT_EQ(hsl.h, 0);
    EXPECT_EQ(hsl.s, 0);
  }
}

}  // namespace
}  // namespace dapplet
