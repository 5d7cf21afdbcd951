#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/src/base/file.h"
#include "engine/src/headless/headless_backend.h"
#include "engine/src/image/png.h"
#include "engine/tests/golden_scene.h"

namespace engine {
namespace {

// The goldens are copied beside the test executable by the build. DAPPLET_UPDATE_GOLDENS=1
// writes new ones into the source tree instead (review them by eye before committing).
void expectMatchesGolden(const HeadlessBackend& backend, const std::string& name) {
  const char* update = std::getenv("DAPPLET_UPDATE_GOLDENS");
  if (update && std::string(update) == "1") {
    ASSERT_TRUE(backend.savePng(std::string(DAPPLET_ENGINE_SOURCE_DIR) + "/tests/golden/" + name));
    return;
  }
  std::optional<Image> golden = readPng(executableDirectory() + "/golden/" + name);
  ASSERT_TRUE(golden) << "missing golden " << name;
  Image actual = imageOf(backend.framebuffer());
  ASSERT_EQ(actual.width, golden->width);
  ASSERT_EQ(actual.height, golden->height);
  int differing = 0;
  int worst = 0;
  for (size_t i = 0; i < actual.pixels.size(); ++i) {
    Color a = actual.pixels[i];
    Color b = golden->pixels[i];
    int d = std::max(
        {std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
    if (d > 0) ++differing;
    worst = std::max(worst, d);
  }
  if (differing > 0) backend.savePng(executableDirectory() + "/actual-" + name);
  EXPECT_EQ(differing, 0) << name << ": worst channel difference " << worst
                          << "; the frame is in actual-" << name << " beside the test";
}

class Golden : public ::testing::TestWithParam<float> {};

TEST_P(Golden, SceneMatchesReviewedImage) {
  float scale = GetParam();
  std::string error;
  std::unique_ptr<HeadlessBackend> backend =
      HeadlessBackend::create({{1, 1}, scale, "", Color::rgb(0xF7, 0xF2, 0xFA)}, &error);
  ASSERT_TRUE(backend) << error;
  DisplayList measure;
  Size size = testing::recordGoldenScene(measure, backend->fonts());
  backend->resize(size, scale);
  DisplayList scene;
  testing::recordGoldenScene(scene, backend->fonts());
  backend->drawFrame(scene);
  expectMatchesGolden(*backend, "scene@" + std::to_string(static_cast<int>(scale)) + "x.png");
}

INSTANTIATE_TEST_SUITE_P(Scales, Golden, ::testing::Values(1.f, 2.f), [](const auto& p) {
  return "x" + std::to_string(static_cast<int>(p.param));
});

}  // namespace
}  // namespace engine
