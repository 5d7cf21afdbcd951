#pragma once

#include <string>

namespace korvel {

// The common start-up of a Korvel tool.
class KorvelBootstrap {
 public:
  KorvelBootstrap() = delete;

  // The tool's settings folder: KORVEL_DATA_DIR joined with `id` when that variable is set and
  // not empty; otherwise the application-data root joined with "Korvel" and `id`. Does not touch
  // the file system.
  static std::string settingsDirectory(const std::string& id);

  // Joins two path parts the Windows way, with `separator` between them: an empty first part
  // gives the second alone; a first part already ending in a separator is not given another.
  static std::string joinPath(const std::string& first, const std::string& second, char separator);
};

}  // namespace korvel
