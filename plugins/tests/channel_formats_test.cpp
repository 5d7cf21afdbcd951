/*
 * Checks the text formats that the window and screen information channels exchange, without a
 * window or a display. Values are written to JSON, read back and compared whole, and malformed
 * text must give no value instead of a partly filled one.
 */
#include <gtest/gtest.h>

#include "plugins/screen_info/screen_info.h"
#include "plugins/window/window_options.h"

namespace plugins {
namespace {

TEST(WindowOptionsTest, TravelsAsJsonAndBack) {
  WindowOptions options;
  options.size = WindowSize{1100, 760};
  options.center = true;
  options.minimumSize = WindowSize{680, 480};
  // Zero is a set value, not an unset one, so it has to survive the trip.
  options.backgroundArgb = 0;
  options.skipTaskbar = false;
  // The UTF-8 dash and the quotes show that the title is escaped and decoded without loss.
  options.title = "Dapplet \xe2\x80\x94 \"q\"";
  options.titleBarStyle = "normal";
  const auto back = WindowOptions::fromJson(options.toJson());
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, options);
  EXPECT_FALSE(back->maximumSize);
  EXPECT_FALSE(back->keepAbove);

  // Three kinds of failure: valid JSON that is no object, a wrong type inside a size, and text
  // that does not parse.
  EXPECT_FALSE(WindowOptions::fromJson("[]"));
  EXPECT_FALSE(WindowOptions::fromJson("{\"size\": {\"width\": \"wide\"}}"));
  EXPECT_FALSE(WindowOptions::fromJson("{"));
}

// The id goes into the names of a mutex and an X selection: only plain ids pass.
TEST(SingleInstanceIdTest, TakesOnlyPlainApplicationIds) {
  const struct {
    const char* arguments;
    std::optional<std::string> id;
  } cases[] = {
      {R"({"id":"dapplet"})", "dapplet"},      {R"({"id":"korvel.tool-2_x"})", "korvel.tool-2_x"},
      {R"({"id":""})", std::nullopt},          {R"({"id":"Dapplet"})", std::nullopt},
      {R"({"id":"a\\b"})", std::nullopt},      {R"({"id":"../a"})", std::nullopt},
      {R"({"id":"a b"})", std::nullopt},       {R"({"id":7})", std::nullopt},
      {R"({"name":"dapplet"})", std::nullopt}, {"not json", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(SingleInstanceId(c.arguments), c.id) << c.arguments;
  // 64 characters is the longest id that passes; 65 is refused.
  EXPECT_EQ(SingleInstanceId(R"({"id":")" + std::string(64, 'a') + "\"}"), std::string(64, 'a'));
  EXPECT_EQ(SingleInstanceId(R"({"id":")" + std::string(65, 'a') + "\"}"), std::nullopt);
}

TEST(ScreenInfoTest, DisplaysTravelAsJsonAndBack) {
  // The second display lies left of the first, so negative coordinates and a fractional scale are
  // covered too.
  const std::vector<Display> displays = {
      {"0", {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 1.0, true},
      {"1", {-1280, 0, 1280, 1024}, {-1280, 0, 1280, 1024}, 1.5, false},
  };
  EXPECT_EQ(displaysFromJson(displaysToJson(displays)), displays);
  EXPECT_FALSE(displaysFromJson("{}"));
}

}  // namespace
}  // namespace plugins
