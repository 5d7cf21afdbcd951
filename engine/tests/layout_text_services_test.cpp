/*
 * Checks text layout from loading the engine data to painting glyphs. Services are loaded from a
 * data file, lay out text with a plain style struct and a width, and return a paragraph that
 * answers for its metrics, hit tests and selection boxes and paints into a display list.
 */
#include <gtest/gtest.h>

#include "engine/src/base/file.h"
#include "engine/src/core/layout_text_services.h"

namespace engine {
namespace {

TEST(LayoutTextServices, ParagraphsThroughTheApplicationInterfaceStyle) {
  std::string error;
  auto services = LayoutTextServices::load(executableDirectory() + "/data/engine.dat", &error);
  ASSERT_TRUE(services) << error;
  EngineTextStyle style{};
  style.family = "sans-serif";
  style.size = 14;
  style.weight = 700;
  style.argb = 0xFF112233;
  style.lineHeight = 1.5f;
  style.maxLines = 2;
  style.locale = "ja";
  std::string text = "Picked colours will appear here, and here, and here again";
  auto paragraph = services->layout(text, style, 120);
  ASSERT_TRUE(paragraph);
  EngineParagraphMetrics m = paragraph->metrics();
  EXPECT_EQ(m.lineCount, 2u);
  EXPECT_EQ(m.exceededMaxLines, 1u);
  // Each line is 14 * 1.5 = 21 high, and maxLines keeps two of them.
  EXPECT_FLOAT_EQ(m.height, 2 * 21.f);
  EXPECT_LE(m.width, 120.01f);
  EXPECT_GT(m.firstBaseline, 10);
  EXPECT_LT(m.firstBaseline, 21);
  // The widest the text would be unwrapped, so it exceeds the wrapped width.
  EXPECT_GT(m.maxIntrinsicWidth, m.width);
  EXPECT_GT(m.minIntrinsicWidth, 0);
  EXPECT_LE(m.minIntrinsicWidth, m.maxIntrinsicWidth);
  // A point above and left of the text falls back to the first position.
  EXPECT_EQ(paragraph->hitTest(-1, -1), 0u);
  EXPECT_EQ(paragraph->selectionBoxes(0, 6).size(), 1u);

  DisplayList list;
  paragraph->paint(list, {5, 5});
  ASSERT_FALSE(list.ops().empty());
  const auto& glyphs = std::get<op::Glyphs>(list.ops().front());
  EXPECT_EQ(glyphs.paint.color, Color::fromArgb(0xFF112233));
  EXPECT_EQ(glyphs.origin, (Point{5, 5}));

  services->reloadFonts();
  EXPECT_TRUE(services->layout("again", style, 100));
  // The paragraph made before the reload still draws.
  DisplayList again;
  // The paragraph has to keep what it draws with, independent of the reloaded fonts.
  paragraph->paint(again, {0, 0});
  EXPECT_EQ(again.ops().size(), list.ops().size());
}

TEST(LayoutTextServices, NoEngineDataNoServices) {
  std::string error;
  EXPECT_FALSE(LayoutTextServices::load(executableDirectory() + "/data/missing.dat", &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace engine
