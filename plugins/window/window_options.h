#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace plugins {

// The window channel: the application's requests to the native side. Every method answers
// null on success; a failure answers an error message.
//   prepare              {}; answers as soon as the plugin is there
//   applyOptions         WindowOptions as JSON; answered once the options are applied
//   show, focus          {}
//   setKeepAbove         {"value": true|false}
//   claimSingleInstance  {"id": "dapplet"}; answers true for the only running copy of that
//                        application in the session. Otherwise the running copy's window is
//                        brought to the front, the answer is false and this copy's window is
//                        closed, which ends the program with 0.
inline constexpr const char* kWindowChannel = "korvel/window";
inline constexpr const char* kWindowPluginName = "WindowPlugin";

struct WindowSize {
  double width = 0;
  double height = 0;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// What the application asks of the top-level window before it is shown. Unset options leave the
// window as it is. Sizes are logical pixels.
struct WindowOptions {
  std::optional<WindowSize> size;
  bool center = false;
  std::optional<WindowSize> minimumSize;
  std::optional<WindowSize> maximumSize;
  std::optional<bool> keepAbove;
  std::optional<bool> fullScreen;
  std::optional<uint32_t> backgroundArgb;
  std::optional<bool> skipTaskbar;
  std::optional<std::string> title;
  std::optional<std::string> titleBarStyle;  // "normal" or "hidden"
  std::optional<bool> windowButtonsVisible;

  friend bool operator==(const WindowOptions&, const WindowOptions&) = default;

  std::string toJson() const;
  // Nothing when the text is not a JSON object of this shape.
  static std::optional<WindowOptions> fromJson(const std::string& json);
};

// The application id of a claimSingleInstance request: lower-case letters, digits, '.', '_' and
// '-', at most 64; nothing for anything else, since it goes into names of system objects.
std::optional<std::string> SingleInstanceId(const std::string& arguments);

}  // namespace plugins
