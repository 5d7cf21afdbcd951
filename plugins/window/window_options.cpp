/*
 * Converts window options to JSON and back and extracts the id from a single-instance request. An
 * unset option is left out when writing, and a missing or null key reads as unset, so the
 * difference between unset and false or zero survives. Bad input gives no value: fromJson catches
 * the library's exceptions, while SingleInstanceId parses without them.
 */
#include "plugins/window/window_options.h"

#include <nlohmann/json.hpp>

namespace plugins {

using nlohmann::json;

namespace {

json sizeJson(const WindowSize& s) { return {{"width", s.width}, {"height", s.height}}; }

// A size needs both numbers: a missing or non-numeric width or height throws, which fromJson turns
// into no options at all.
std::optional<WindowSize> readSize(const json& object, const char* key) {
  if (!object.contains(key) || object[key].is_null()) return std::nullopt;
  const json& s = object.at(key);
  return WindowSize{s.at("width").get<double>(), s.at("height").get<double>()};
}

template <class T>
std::optional<T> read(const json& object, const char* key) {
  // Only absence and null count as unset; a value of the wrong type throws in get.
  if (!object.contains(key) || object[key].is_null()) return std::nullopt;
  return object.at(key).get<T>();
}

}  // namespace

std::string WindowOptions::toJson() const {
  json j = json::object();
  if (size) j["size"] = sizeJson(*size);
  // Written every time, because a plain bool has no unset state.
  j["center"] = center;
  if (minimumSize) j["minimumSize"] = sizeJson(*minimumSize);
  if (maximumSize) j["maximumSize"] = sizeJson(*maximumSize);
  if (keepAbove) j["keepAbove"] = *keepAbove;
  if (fullScreen) j["fullScreen"] = *fullScreen;
  if (backgroundArgb) j["backgroundArgb"] = *backgroundArgb;
  if (skipTaskbar) j["skipTaskbar"] = *skipTaskbar;
  if (title) j["title"] = *title;
  if (titleBarStyle) j["titleBarStyle"] = *titleBarStyle;
  if (windowButtonsVisible) j["windowButtonsVisible"] = *windowButtonsVisible;
  return j.dump();
}

std::optional<WindowOptions> WindowOptions::fromJson(const std::string& text) {
  try {
    const json j = json::parse(text);
    if (!j.is_object()) return std::nullopt;
    WindowOptions o;
    o.size = readSize(j, "size");
    o.center = read<bool>(j, "center").value_or(false);
    o.minimumSize = readSize(j, "minimumSize");
    o.maximumSize = readSize(j, "maximumSize");
    o.keepAbove = read<bool>(j, "keepAbove");
    o.fullScreen = read<bool>(j, "fullScreen");
    o.backgroundArgb = read<uint32_t>(j, "backgroundArgb");
    o.skipTaskbar = read<bool>(j, "skipTaskbar");
    o.title = read<std::string>(j, "title");
    o.titleBarStyle = read<std::string>(j, "titleBarStyle");
    o.windowButtonsVisible = read<bool>(j, "windowButtonsVisible");
    return o;
  } catch (const json::exception&) {
    return std::nullopt;
  }
}

std::optional<std::string> SingleInstanceId(const std::string& arguments) {
  // With exceptions turned off, unparsable text gives a discarded value, which is no object and
  // fails the next check.
  const auto parsed = nlohmann::json::parse(arguments, nullptr, false);
  if (!parsed.is_object() || !parsed.contains("id") || !parsed["id"].is_string()) {
    return std::nullopt;
  }
  std::string id = parsed["id"].get<std::string>();
  if (id.empty() || id.size() > 64) return std::nullopt;
  // The ranges are spelled out so that the locale has no say. A backslash is refused too, as it
  // separates the namespace from the name in a Windows mutex name.
  for (const char c : id) {
    const bool allowed =
        (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
    if (!allowed) return std::nullopt;
  }
  return id;
}

}  // namespace plugins
