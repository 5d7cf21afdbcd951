#pragma once

#include <memory>
#include <string>

#include "core/src/services/settings.h"
#include "toolkit/src/state/provider.h"

namespace korvel {

// A size in logical pixels.
struct AppSize {
  double width = 0;
  double height = 0;
};

// What the common frame knows of one tool. Defined once by the tool; never changed.
struct AppSpec {
  const std::string id;       // machine name: settings folder, registry key, tracking source
  const std::string name;     // display name and window title
  const std::string version;  // without a leading "v"
  const std::string company;  // the maker's name
  const std::string website;  // absolute address of the maker's site
  const AppSize defaultSize;
  const AppSize minSize;
};

// Both are overridden by start-up; reading one without the override raises
// NotImplementedError, since the wiring is then wrong.
extern const toolkit::Provider<AppSpec> appSpecProvider;
extern const toolkit::Provider<std::shared_ptr<SettingsService>> settingsServiceProvider;

}  // namespace korvel
