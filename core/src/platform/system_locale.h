#pragma once

#include <optional>
#include <string>

namespace korvel::platform {

// The user's default locale name as the system reports it, e.g. "de-AT" on Windows or
// "de_AT.UTF-8" on Linux; nothing when the system has none to give.
std::optional<std::string> systemLocaleName();

}  // namespace korvel::platform
