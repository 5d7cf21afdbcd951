/*
 * Gives the tool's record and its settings store factories that only throw, so a container without
 * the overrides fails at the first read and does not run on made-up values.
 */
#include "core/src/app/app_providers.h"

#include "core/src/app/not_implemented_error.h"

namespace korvel {

const toolkit::Provider<AppSpec> appSpecProvider("appSpecProvider", [](toolkit::Ref&) -> AppSpec {
  throw NotImplementedError("appSpecProvider must be overridden by KorvelBootstrap.run");
});

const toolkit::Provider<std::shared_ptr<SettingsService>> settingsServiceProvider(
    "settingsServiceProvider", [](toolkit::Ref&) -> std::shared_ptr<SettingsService> {
      throw NotImplementedError(
          "settingsServiceProvider must be overridden by KorvelBootstrap.run");
    });

}  // namespace korvel
