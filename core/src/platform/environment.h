#pragma once

#include <optional>
#include <string>

namespace korvel::platform {

// The value of an environment variable as UTF-8; nothing when it is not set. On Windows names
// match without regard to case, as the system does.
std::optional<std::string> environmentVariable(const std::string& name);

// Where the maker's folder goes when KORVEL_DATA_DIR is not set: the roaming application-data
// folder on Windows (APPDATA); its counterpart on Linux (APPDATA, XDG_CONFIG_HOME, ~/.config);
// the temporary folder when none is known.
std::string applicationDataRoot();

// The platform's path separator: a backslash on Windows, a slash elsewhere.
char pathSeparator();

}  // namespace korvel::platform
