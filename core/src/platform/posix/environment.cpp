/*
 * Answers where the application can keep its data on a POSIX system. applicationDataRoot tries the
 * environment variables in turn and falls back to a per-user path in the temporary folder. It only
 * names that path; preparePrivateFolder is what creates and checks it.
 */
#include "core/src/platform/environment.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace korvel::platform {

std::optional<std::string> environmentVariable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

DataRoot applicationDataRoot() {
  for (const char* name : {"APPDATA", "XDG_CONFIG_HOME"}) {
    if (auto v = environmentVariable(name); v && !v->empty()) return {*v};
  }
  if (auto home = environmentVariable("HOME"); home && !home->empty()) {
    // A HOME of "/" gives "/.config", without a doubled slash.
    return {*home + (home->back() == '/' ? ".config" : "/.config")};
  }
  // The temporary folder is shared by every user: a folder of this user's own inside it.
  std::error_code error;
  const auto temp = std::filesystem::temp_directory_path(error);
  const std::string shared = error ? std::string("/tmp") : temp.string();
  return {shared + (shared.back() == '/' ? "" : "/") + "korvel-" + std::to_string(::geteuid()),
          true};
}

std::optional<std::string> preparePrivateFolder(const std::string& path) {
  // A path that already exists is no failure yet; the checks below decide.
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    return "cannot create " + path + ": " + std::strerror(errno);
  }
  struct stat info;
  // lstat describes a link itself; stat would follow it, and the link test could never match.
  if (::lstat(path.c_str(), &info) != 0) {
    return "cannot look at " + path + ": " + std::strerror(errno);
  }
  if (S_ISLNK(info.st_mode)) return path + " is a link";
  if (!S_ISDIR(info.st_mode)) return path + " is not a folder";
  if (info.st_uid != ::geteuid()) return path + " belongs to another user";
  // 077 covers group and others: 0750 leaves 050 and is refused, 0700 leaves 0.
  if (info.st_mode & 077) return path + " is open to other users";
  return std::nullopt;
}

char pathSeparator() { return '/'; }

}  // namespace korvel::platform
