/*
 * Renders the sample page at two scales and compares every pixel with a stored image. In update
 * mode the frame is written as the new reference and nothing is compared. A mismatch leaves the
 * actual frame beside the executable, so it can be looked at next to the expected one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/src/base/file.h"
#include "engine/src/image/png.h"
#include "engine/src/render/renderer.h"
#include "engine/tests/golden_scene.h"

namespace engine {
namespace {

// The goldens are copied beside the test executable by the build. DAPPLET_UPDATE_GOLDENS=1
// writes new ones into the source tree instead (review them by eye before committing).
void expectMatchesGolden(const Framebuffer& frame, const std::string& name) {
  const char* update = std::getenv("DAPPLET_UPDATE_GOLDENS");
  if (update && std::string(update) == "1") {
    ASSERT_TRUE(writePng(std::string(DAPPLET_ENGINE_SOURCE_DIR) + "/tests/golden/" + name, frame));
    return;
  }
  std::optional<Image> golden = readPng(executableDirectory() + "/golden/" + name);
  ASSERT_TRUE(golden) << "missing golden " << name;
  Image actual = imageOf(frame);
  // Equal sizes are required before the loop, which uses one index for both pixel arrays.
  ASSERT_EQ(actual.width, golden->width);
  ASSERT_EQ(actual.height, golden->height);
  int differing = 0;
  int worst = 0;
  for (size_t i = 0; i < actual.pixels.size(); ++i) {
    Color a = actual.pixels[i];
    Color b = golden->pixels[i];
    // The largest difference among the four channels: if red is off by 3 and blue by 1, the pixel
    // counts once, with 3.
    int d = std::max(
        {std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
    if (d > 0) ++differing;
    worst = std::max(worst, d);
  }
  if (differing > 0) writePng(executableDirectory() + "/actual-" + name, frame);
  // There is no tolerance: a single channel off by one fails the test.
  EXPECT_EQ(differing, 0) << name << ": worst channel difference " << worst
                          << "; the frame is in actual-" << name << " beside the test";
}

class Golden : public ::testing::TestWithParam<float> {};

TEST_P(Golden, SceneMatchesReviewedImage) {
  float scale = GetParam();
  std::string error;
  std::optional<EngineData> data =
      EngineData::load(executableDirectory() + "/data/engine.dat", &error);
  ASSERT_TRUE(data) << error;
  FontCollection fonts(*data);
  DisplayList scene;
  // Recorded first, so it applies to the whole page, which keeps its logical coordinates.
  scene.scale(scale, scale);
  Size size = testing::recordGoldenScene(scene, fonts);
  // The returned size is logical: a width of 704 needs 1408 pixels at scale 2. Rounding up keeps a
  // fractional last row or column inside the frame.
  Framebuffer frame(static_cast<int>(std::ceil(size.width * scale)),
                    static_cast<int>(std::ceil(size.height * scale)));
  Renderer().render(scene, frame, Color::rgb(0xF7, 0xF2, 0xFA));
  expectMatchesGolden(frame, "scene@" + std::to_string(static_cast<int>(scale)) + "x.png");
}

INSTANTIATE_TEST_SUITE_P(Scales, Golden, ::testing::Values(1.f, 2.f), [](const auto& p) {
  // Test names may hold only letters, digits and underscores, so the scale is written as a whole
  // number. Fractional scales would be cut off here and in the image name, and could collide.
  return "x" + std::to_string(static_cast<int>(p.param));
});

}  // namespace
}  // namespace engine
