#include <gtest/gtest.h>

#include "plugins/screen_info/screen_info.h"
#include "plugins/window_manager/window_options.h"

namespace plugins {
namespace {

TEST(WindowOptionsTest, TravelsAsJsonAndBack) {
  WindowOptions options;
  options.size = WindowSize{1100, 760};
  options.center = true;
  options.minimumSize = WindowSize{680, 480};
  options.backgroundArgb = 0;
  options.skipTaskbar = false;
  options.title = "Dapplet \xe2\x80\x94 \"q\"";
  options.titleBarStyle = "normal";
  const auto back = WindowOptions::fromJson(options.toJson());
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, options);
  EXPECT_FALSE(back->maximumSize);
  EXPECT_FALSE(back->alwaysOnTop);

  EXPECT_FALSE(WindowOptions::fromJson("[]"));
  EXPECT_FALSE(WindowOptions::fromJson("{\"size\": {\"width\": \"wide\"}}"));
  EXPECT_FALSE(WindowOptions::fromJson("{"));
}

TEST(ScreenInfoTest, DisplaysTravelAsJsonAndBack) {
  const std::vector<Display> displays = {
      {"0", {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 1.0, true},
      {"1", {-1280, 0, 1280, 1024}, {-1280, 0, 1280, 1024}, 1.5, false},
  };
  EXPECT_EQ(displaysFromJson(displaysToJson(displays)), displays);
  EXPECT_FALSE(displaysFromJson("{}"));
}

}  // namespace
}  // namespace plugins
