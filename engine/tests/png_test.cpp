/*
 * Writes rendered framebuffers to PNG files and reads them back, expecting the same pixels as a
 * direct conversion with imageOf(). Failures come back as false or an empty optional.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/src/base/file.h"
#include "engine/src/image/png.h"
#include "engine/src/render/renderer.h"

namespace engine {
namespace {

TEST(Png, FramesRoundTripThroughFiles) {
  Framebuffer fb(7, 5);
  DisplayList list;
  list.fillRect({0, 0, 3.5f, 5}, Paint::solid(Color::rgba(10, 200, 30, 128)));
  list.fillOval({3, 1, 7, 5}, Paint::solid(Color::rgb(200, 0, 90)));
  // A clear background keeps partial alpha in the frame, so the file has to carry it.
  Renderer().render(list, fb, Color{0, 0, 0, 0});
  std::string path = executableDirectory() + "/png-test-frame.png";
  ASSERT_TRUE(writePng(path, fb));
  std::optional<Image> back = readPng(path);
  std::remove(path.c_str());
  ASSERT_TRUE(back);
  Image expected = imageOf(fb);
  EXPECT_EQ(back->width, 7);
  EXPECT_EQ(back->height, 5);
  EXPECT_EQ(back->pixels, expected.pixels);
  // Straight alpha in the file; premultiplying lost a little of the colour.
  Color c = back->at(0, 0);
  EXPECT_EQ(c.a, 128);
  // Premultiplied, green 200 is stored as 200 * 128 / 255 = 100, which divides back to 199; the
  // tolerance allows for that.
  EXPECT_NEAR(c.r, 10, 2);
  EXPECT_NEAR(c.g, 200, 2);
  EXPECT_NEAR(c.b, 30, 2);
}

TEST(Png, FailuresAreReported) {
  Framebuffer fb(2, 2);
  EXPECT_FALSE(writePng(executableDirectory() + "/no-such-folder/frame.png", fb));
  EXPECT_FALSE(writePng(executableDirectory() + "/empty.png", Framebuffer(0, 0)));
  EXPECT_FALSE(readPng(executableDirectory() + "/data/engine.dat"));  // not a PNG
  EXPECT_FALSE(readPng(executableDirectory() + "/no-such-file.png"));
}

}  // namespace
}  // namespace engine
