#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/src/app/app_providers.h"
#include "toolkit/src/async/future.h"
#include "toolkit/src/core/view_kinds.h"
#include "toolkit/src/state/provider.h"

namespace toolkit {
class AppLifetime;
}

namespace korvel {

// Builds a tool's home view below the frame, from the frame's build context.
using HomeBuilder = std::function<toolkit::ViewPtr(toolkit::BuildContext&)>;

// The common start-up of a Korvel tool.
class KorvelBootstrap {
 public:
  KorvelBootstrap() = delete;

  // Starts the tool on the engine of `lifetime`: the window set-up through the window channel
  // (any failure of which is ignored), the settings store loaded from the settings folder, the
  // record and the store as providers ahead of `overrides`, and the frame around `home`.
  // Completes once the frame runs; fails only when the settings store cannot be made. What it
  // starts belongs to `lifetime`, which takes it down at the engine's shutdown.
  static toolkit::Completion run(toolkit::AppLifetime& lifetime, AppSpec spec, HomeBuilder home,
                                 std::vector<toolkit::Override> overrides = {});

  // The tool's settings folder: KORVEL_DATA_DIR joined with `id` when that variable is set and
  // not empty; otherwise the application-data root joined with "Korvel" and `id`. Does not touch
  // the file system.
  static std::string settingsDirectory(const std::string& id);

  // The settings folder, and when it lies in the per-user temporary folder, that folder, which
  // must be private before the settings may go there.
  struct SettingsFolder {
    std::string path;
    std::optional<std::string> privateRoot;
  };
  static SettingsFolder settingsFolder(const std::string& id);

  // Joins two path parts the Windows way, with `separator` between them: an empty first part
  // gives the second alone; a first part already ending in a separator is not given another.
  static std::string joinPath(const std::string& first, const std::string& second, char separator);
};

}  // namespace korvel
