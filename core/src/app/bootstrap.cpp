/*
 * Picks a tool's settings folder from the environment or the platform's data root;
 * settingsDirectory returns just the path of what settingsFolder finds.
 */
#include "core/src/app/bootstrap.h"

#include "core/src/platform/environment.h"

namespace korvel {

std::string KorvelBootstrap::joinPath(const std::string& first, const std::string& second,
                                      char separator) {
  if (first.empty()) return second;
  if (first.back() == '\\' || first.back() == '/') return first + second;
  return first + separator + second;
}

std::string KorvelBootstrap::settingsDirectory(const std::string& id) {
  return settingsFolder(id).path;
}

KorvelBootstrap::SettingsFolder KorvelBootstrap::settingsFolder(const std::string& id) {
  const char separator = platform::pathSeparator();
  if (auto dataDir = platform::environmentVariable("KORVEL_DATA_DIR");
      dataDir && !dataDir->empty()) {
    return {joinPath(*dataDir, id, separator), std::nullopt};
  }
  platform::DataRoot root = platform::applicationDataRoot();
  SettingsFolder folder{joinPath(joinPath(root.path, "Korvel", separator), id, separator),
                        std::nullopt};
  // The root itself, not the joined path: run() hands it to preparePrivateFolder before making the
  // store, and the answer decides whether the store stays in memory only.
  if (root.temporary) folder.privateRoot = root.path;
  return folder;
}

}  // namespace korvel
