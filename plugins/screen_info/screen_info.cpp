/*
 * Writes a list of displays as a JSON array and reads such an array back. Both directions spell
 * out the same keys, so a field added or renamed on one side must change on the other too.
 */
#include "plugins/screen_info/screen_info.h"

#include <nlohmann/json.hpp>

namespace plugins {

using nlohmann::json;

namespace {

json rectJson(const ScreenRect& r) {
  return {{"x", r.x}, {"y", r.y}, {"width", r.width}, {"height", r.height}};
}

ScreenRect readRect(const json& j) {
  return {j.at("x").get<int>(), j.at("y").get<int>(), j.at("width").get<int>(),
          j.at("height").get<int>()};
}

}  // namespace

std::string displaysToJson(const std::vector<Display>& displays) {
  json list = json::array();
  for (const auto& d : displays) {
    list.push_back({{"id", d.id},
                    {"bounds", rectJson(d.bounds)},
                    {"workArea", rectJson(d.workArea)},
                    {"scale", d.scale},
                    {"primary", d.primary}});
  }
  return list.dump();
}

// All or nothing: at() throws on a missing key and get() on a value it can't convert, so one bad
// entry discards the whole list. An empty array is still a valid answer and gives an empty vector,
// not nullopt.
std::optional<std::vector<Display>> displaysFromJson(const std::string& text) {
  try {
    const json list = json::parse(text);
    if (!list.is_array()) return std::nullopt;
    std::vector<Display> displays;
    for (const auto& d : list) {
      displays.push_back({d.at("id").get<std::string>(), readRect(d.at("bounds")),
                          readRect(d.at("workArea")), d.at("scale").get<double>(),
                          d.at("primary").get<bool>()});
    }
    return displays;
  } catch (const json::exception&) {
    return std::nullopt;
  }
}

}  // namespace plugins
