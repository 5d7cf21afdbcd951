/*
 * Pins down a colour as one 32-bit word, alpha in the top byte, then red, green and blue, and
 * checks that changing the opacity rewrites the alpha byte alone.
 */
#include "toolkit/src/color/color.h"

#include <gtest/gtest.h>

namespace toolkit {
namespace {

TEST(ColorTest, PacksAndUnpacksChannels) {
  const Color c = Color::fromArgb(0x12, 0x34, 0x56, 0x78);
  EXPECT_EQ(c.argb(), 0x12345678u);
  EXPECT_EQ(c.alpha(), 0x12);
  EXPECT_EQ(c.red(), 0x34);
  EXPECT_EQ(c.green(), 0x56);
  EXPECT_EQ(c.blue(), 0x78);
  EXPECT_EQ(Color::fromRgb(0x3D, 0x5A, 0xFE), Color(0xFF3D5AFE));
  EXPECT_EQ(Color(), Color(0x00000000));
  EXPECT_NE(Color(0xFF3D5AFE), Color(0xFE3D5AFE));
}

TEST(ColorTest, WithOpacityReplacesAlphaOnly) {
  const Color c(0xFFC7C5D0);
  // 0.5 * 255 is 127.5 and must round up to 0x80.
  EXPECT_EQ(c.withOpacity(0.5), Color(0x80C7C5D0));
  EXPECT_EQ(c.withOpacity(0.0), Color(0x00C7C5D0));
  EXPECT_EQ(c.withOpacity(1.0), c);
  EXPECT_EQ(c.withOpacity(0.2), Color(0x33C7C5D0));
  // Opacities outside 0 to 1 are clamped.
  EXPECT_EQ(c.withOpacity(-1.0), Color(0x00C7C5D0));
  EXPECT_EQ(c.withOpacity(3.0), c);
  EXPECT_EQ(Color(0x10C7C5D0).withOpacity(1.0), c);
}

}  // namespace
}  // namespace toolkit
