/*
 * Reads environment variables and picks the application data folder from the first source that
 * yields one, ending at the temporary folder.
 */
#include "core/src/platform/environment.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace korvel::platform {

std::optional<std::string> environmentVariable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

std::string applicationDataRoot() {
  for (const char* name : {"APPDATA", "XDG_CONFIG_HOME"}) {
    // Set but empty counts as unset here, though environmentVariable tells them apart.
    if (auto v = environmentVariable(name); v && !v->empty()) return *v;
  }
  if (auto home = environmentVariable("HOME"); home && !home->empty()) {
    // A HOME of "/" gives "/.config", not "//.config".
    return *home + (home->back() == '/' ? ".config" : "/.config");
  }
  std::error_code error;
  const auto temp = std::filesystem::temp_directory_path(error);
  return error ? std::string("/tmp") : temp.string();
}

char pathSeparator() { return '/'; }

}  // namespace korvel::platform
