/*
 * Makes the container's screen probe and connects its memory to the settings store, through
 * callbacks that look the store up at each use.
 */
#include "picker/src/logic/screen_probe.h"

#include <exception>

#include "core/src/app/app_providers.h"
#include "toolkit/src/state/provider_container.h"

namespace dapplet {

const toolkit::Provider<std::shared_ptr<ScreenProbe>> screenProbeProvider(
    "screenProbeProvider", [](toolkit::Ref& ref) -> std::shared_ptr<ScreenProbe> {
      // A container without the settings (some tests) gives a probe that remembers nothing.
      std::weak_ptr<korvel::SettingsService> settings;
      try {
        settings = ref.read(korvel::settingsServiceProvider);
      } catch (const std::exception&) {
      }
      std::shared_ptr<SystemScreenProbe> probe =
          openSystemScreenProbe({[settings](const std::string& key) -> std::optional<std::string> {
                                   // The weak pointer does not keep the settings alive: once they
                                   // are gone, reads give nothing and writes are dropped.
                                   if (auto store = settings.lock()) return store->getString(key);
                                   return std::nullopt;
                                 },
                                 [settings](const std::string& key, const std::string& value) {
                                   if (auto store = settings.lock()) store->setString(key, value);
                                 }});
      // The callback shares ownership, so the probe still exists when the container disposes it.
      ref.onDispose([probe] { probe->dispose(); });
      return probe;
    });

}  // namespace dapplet
