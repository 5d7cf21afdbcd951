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
  const char separator = platform::pathSeparator();
  std::string base;
  if (auto dataDir = platform::environmentVariable("KORVEL_DATA_DIR");
      dataDir && !dataDir->empty()) {
    base = *dataDir;
  } else {
    base = joinPath(platform::applicationDataRoot(), "Korvel", separator);
  }
  return joinPath(base, id, separator);
}

}  // namespace korvel
