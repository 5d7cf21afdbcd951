/*
 * Parses the JSON of expected values on the first call, keeps it for later ones, and turns hex
 * strings into colours.
 */
#include "toolkit/tests/color/expected.h"

#include <string>
#include <string_view>

extern const std::string_view kExpectedJson;

namespace toolkit {

const nlohmann::json& expectedValues() {
  static const nlohmann::json values = nlohmann::json::parse(kExpectedJson);
  return values;
}

Color colorFromHex(const std::string& hex) {
  return Color(static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16)));
}

}  // namespace toolkit
