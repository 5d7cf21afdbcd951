#pragma once

#include <optional>
#include <string>

namespace korvel::platform {

// The value of an environment variable as UTF-8; nothing when it is not set. On Windows names
// match without regard to case, as the system does.
std::optional<std::string> environmentVariable(const std::string& name);

// Where the maker's folder goes when KORVEL_DATA_DIR is not set: the roaming application-data
// folder on Windows (APPDATA); its counterpart on Linux (APPDATA, XDG_CONFIG_HOME, ~/.config);
// a folder of this user's own in the temporary folder when none is known (`temporary`). An
// empty variable counts as unset.
struct DataRoot {
  std::string path;
  bool temporary = false;
};
DataRoot applicationDataRoot();

// Makes the per-user temporary folder `path` ready for private use: created for this user alone
// when missing, then checked without following a link: a real folder, owned by this user, with
// no access for anyone else. Returns why it must not be used, or nothing when it may.
std::optional<std::string> preparePrivateFolder(const std::string& path);

// The platform's path separator: a backslash on Windows, a slash elsewhere.
char pathSeparator();

}  // namespace korvel::platform
