#pragma once

#include <nlohmann/json.hpp>

#include "toolkit/src/color/color.h"

namespace toolkit {

// What the reference generator in oracle/ wrote to expected.json, parsed once.
const nlohmann::json& expectedValues();

// "AARRGGBB" as the generator writes colours.
Color colorFromHex(const std::string& hex);

}  // namespace toolkit
