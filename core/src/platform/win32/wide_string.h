#pragma once

#include <string>
#include <string_view>

namespace korvel::platform {

// UTF-8 and UTF-16 conversions for calls into the wide Windows API. Invalid sequences become
// U+FFFD rather than failing: these carry paths and messages, not data to round-trip.
std::wstring toWide(std::string_view utf8);
std::string toUtf8(std::wstring_view utf16);

}  // namespace korvel::platform
