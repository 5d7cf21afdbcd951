#pragma once

#include <optional>
#include <string>
#include <vector>

namespace plugins {

// The screen-information channel: "getDisplays" answers every monitor as JSON.
inline constexpr const char* kScreenInfoChannel = "korvel/screen_info";
inline constexpr const char* kScreenInfoPluginName = "ScreenInfoPlugin";

struct ScreenRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// One monitor, in physical pixels of the virtual desktop.
struct Display {
  std::string id;
  ScreenRect bounds;
  ScreenRect workArea;  // without panels and task bars
  double scale = 1;     // physical pixels per logical pixel
  bool primary = false;
  friend bool operator==(const Display&, const Display&) = default;
};

std::string displaysToJson(const std::vector<Display>& displays);
std::optional<std::vector<Display>> displaysFromJson(const std::string& json);

}  // namespace plugins
