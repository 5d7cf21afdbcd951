#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/src/image/png.h"
#include "engine/src/render/renderer.h"
#include "host/icon/ico_file.h"
#include "host/icon/logo_mark.h"

namespace {

using ostrel_icon::LogoColors;

engine::Image Render(int size, const LogoColors& colors) {
  engine::DisplayList list;
  ostrel_icon::DrawLogoMark(list, static_cast<float>(size), colors);
  engine::Framebuffer framebuffer(size, size);
  engine::Renderer().render(list, framebuffer, engine::Color{0, 0, 0, 0});
  return engine::imageOf(framebuffer);
}

uint32_t Read16(const std::string& s, size_t at) {
  return static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8;
}
uint32_t Read32(const std::string& s, size_t at) { return Read16(s, at) | Read16(s, at + 2) << 16; }

bool Near(engine::Color c, uint32_t argb, int tolerance) {
  const engine::Color want = engine::Color::fromArgb(argb);
  return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
         std::abs(c.b - want.b) <= tolerance && c.a == 255;
}

// Distinct colours, so each part of the mark can be told apart.
constexpr LogoColors kColors{0xFF0000FF, 0xFFFF0000, 0xFF00FF00};

TEST(LogoMarkTest, RoundedGradientSquareWithTheLetterInTheMiddle) {
  const engine::Image image = Render(256, kColors);
  // Outside the rounded corner (radius 0.28 of the size) nothing is drawn.
  EXPECT_EQ(image.at(2, 2).a, 0);
  EXPECT_EQ(image.at(253, 253).a, 0);
  // The gradient runs from the top-left corner to the bottom-right one.
  EXPECT_TRUE(Near(image.at(72, 12), 0xFF1C00E3, 40)) << "mostly primary near the top left";
  const engine::Color late = image.at(244, 184);
  EXPECT_GT(late.r, 180) << "mostly tertiary near the bottom right";
  EXPECT_LT(late.b, 75);
  // The letter: its stem at the left of the centre, the space between arm and leg at the right,
  // and the tips of arm and leg at the top and bottom right.
  const float unit = 0.62f * 256 / 1000;
  const int left = static_cast<int>((256 - 705 * unit) / 2);
  const int top = static_cast<int>((256 - 700 * unit) / 2);
  auto at = [&](float x, float y) {
    return image.at(left + static_cast<int>(x * unit), top + static_cast<int>(y * unit));
  };
  EXPECT_TRUE(Near(at(115, 350), 0xFF00FF00, 0)) << "stem";
  EXPECT_TRUE(Near(at(600, 40), 0xFF00FF00, 0)) << "upper arm";
  EXPECT_TRUE(Near(at(600, 660), 0xFF00FF00, 0)) << "lower leg";
  EXPECT_FALSE(Near(at(640, 350), 0xFF00FF00, 60)) << "open between arm and leg";
  EXPECT_FALSE(Near(at(330, 690), 0xFF00FF00, 60)) << "open below the arm, left of the leg";
}

TEST(LogoMarkTest, TakesTheLightSchemeOfTheMakersTheme) {
  const LogoColors colors = ostrel_icon::LightLogoColors();
  EXPECT_EQ(colors.primary >> 24, 0xFFu);
  EXPECT_NE(colors.primary, colors.tertiary);
  // The letter stands out: on-primary against primary is the scheme's contrast pair.
  const engine::Color p = engine::Color::fromArgb(colors.primary);
  const engine::Color on = engine::Color::fromArgb(colors.onPrimary);
  EXPECT_GT(std::abs((on.r + on.g + on.b) - (p.r + p.g + p.b)), 300);
}

TEST(IcoFileTest, HoldsEachSizeAsA32BitBitmapWithMask) {
  std::vector<engine::Image> images;
  for (int size : {16, 24, 32, 48, 64, 128, 256}) images.push_back(Render(size, kColors));
  const std::string ico = ostrel_icon::EncodeIco(images);
  ASSERT_GE(ico.size(), 6u + 7 * 16);
  EXPECT_EQ(Read16(ico, 0), 0u);
  EXPECT_EQ(Read16(ico, 2), 1u);
  ASSERT_EQ(Read16(ico, 4), 7u);
  size_t expectedOffset = 6 + 7 * 16;
  const int sizes[] = {16, 24, 32, 48, 64, 128, 256};
  for (int i = 0; i < 7; ++i) {
    const size_t entry = 6 + 16 * static_cast<size_t>(i);
    const int size = sizes[i];
    EXPECT_EQ(static_cast<uint8_t>(ico[entry]), size == 256 ? 0 : size);
    EXPECT_EQ(static_cast<uint8_t>(ico[entry + 1]), size == 256 ? 0 : size);
    EXPECT_EQ(Read16(ico, entry + 4), 1u);
    EXPECT_EQ(Read16(ico, entry + 6), 32u);
    const uint32_t bytes = Read32(ico, entry + 8);
    const uint32_t offset = Read32(ico, entry + 12);
    EXPECT_EQ(offset, expectedOffset);
    const uint32_t maskStride = ((size + 31) / 32) * 4;
    EXPECT_EQ(bytes, 40u + size * size * 4 + maskStride * size);
    ASSERT_LE(offset + bytes, ico.size());
    // The bitmap header: colour and mask stacked, 32 bits per pixel, uncompressed.
    EXPECT_EQ(Read32(ico, offset), 40u);
    EXPECT_EQ(Read32(ico, offset + 4), static_cast<uint32_t>(size));
    EXPECT_EQ(Read32(ico, offset + 8), static_cast<uint32_t>(2 * size));
    EXPECT_EQ(Read16(ico, offset + 14), 32u);
    EXPECT_EQ(Read32(ico, offset + 16), 0u);
    // Rows run bottom-up: the first row stored is the image's last, whose corner is transparent
    // and masked; its middle is the mark, straight alpha, B G R A.
    const size_t pixels = offset + 40;
    EXPECT_EQ(static_cast<uint8_t>(ico[pixels + 3]), 0);
    const size_t mask = pixels + static_cast<size_t>(size) * size * 4;
    EXPECT_EQ(static_cast<uint8_t>(ico[mask]) & 0x80, 0x80);
    const engine::Color middle = images[i].at(size / 2, size - 1);
    const size_t m = pixels + static_cast<size_t>(size / 2) * 4;
    EXPECT_EQ(static_cast<uint8_t>(ico[m]), middle.b);
    EXPECT_EQ(static_cast<uint8_t>(ico[m + 2]), middle.r);
    EXPECT_EQ(static_cast<uint8_t>(ico[m + 3]), middle.a);
    expectedOffset += bytes;
  }
  EXPECT_EQ(expectedOffset, ico.size());
}

}  // namespace
