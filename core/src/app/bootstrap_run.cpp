#include "core/src/app/bootstrap.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "core/src/app/korvel_app.h"
#include "core/src/platform/environment.h"
#include "core/src/services/settings.h"
#include "plugins/window/window_options.h"
#include "toolkit/src/app/app_lifetime.h"
#include "toolkit/src/engine/engine.h"
#include "toolkit/src/engine/engine_task_runner.h"

namespace korvel {
namespace {

toolkit::Future<std::string> askWindow(toolkit::Engine& engine, const char* method,
                                       const std::string& arguments) {
  try {
    return engine.invokeChannel(plugins::kWindowChannel, method, arguments);
  } catch (const std::exception& e) {
    return toolkit::Future<std::string>::failure(e.what());
  }
}

plugins::WindowOptions windowOptions(const AppSpec& spec) {
  plugins::WindowOptions options;
  options.size = plugins::WindowSize{spec.defaultSize.width, spec.defaultSize.height};
  options.center = true;
  options.minimumSize = plugins::WindowSize{spec.minSize.width, spec.minSize.height};
  options.backgroundArgb = 0x00000000;
  options.skipTaskbar = false;
  options.title = spec.name;
  options.titleBarStyle = "normal";
  return options;
}

// Prepare, claim the one running copy, then apply the options and, once they are, show and
// focus the window. Completes with false when another copy runs (it was brought to the front and
// this one's window is going), else with true once the options are applied or anything failed.
toolkit::Future<bool> setUpWindow(toolkit::Engine& engine, const AppSpec& spec) {
  toolkit::Promise<bool> done;
  const std::string options = windowOptions(spec).toJson();
  const std::string claim = nlohmann::json{{"id", spec.id}}.dump();
  auto applyOptions = [&engine, done, options]() mutable {
    askWindow(engine, "applyOptions", options).then([&engine, done](const auto& ready) mutable {
      if (!std::holds_alternative<toolkit::AsyncError>(ready)) {
        // The ready callback: start-up does not wait for it, nor hear of its failures.
        askWindow(engine, "show", "{}").then([&engine](const auto& shown) {
          if (std::holds_alternative<toolkit::AsyncError>(shown)) return;
          askWindow(engine, "focus", "{}");
        });
      }
      done.succeed(true);
    });
  };
  askWindow(engine, "prepare", "{}")
      .then([&engine, done, claim, applyOptions](const auto& initialized) mutable {
        if (std::holds_alternative<toolkit::AsyncError>(initialized)) {
          done.succeed(true);
          return;
        }
        // Two copies would each keep their own history and overwrite each other's settings.
        askWindow(engine, "claimSingleInstance", claim)
            .then([done, applyOptions](const auto& claimed) mutable {
              const auto* answer = std::get_if<std::string>(&claimed);
              if (answer && *answer == "false") {
                done.succeed(false);
                return;
              }
              // Claimed, or a plugin that cannot tell: this copy runs.
              applyOptions();
            });
      });
  return done.future();
}

}  // namespace

toolkit::Completion KorvelBootstrap::run(toolkit::AppLifetime& lifetime, AppSpec spec,
                                         HomeBuilder home,
                                         std::vector<toolkit::Override> overrides) {
  toolkit::Promise<> started;
  toolkit::Engine& engine = lifetime.engine();
  auto shared = std::make_shared<AppSpec>(std::move(spec));
  setUpWindow(engine, *shared)
      .then([&lifetime, &engine, shared, home = std::move(home), overrides = std::move(overrides),
             started](const auto& goOn) mutable {
        const auto* run = std::get_if<bool>(&goOn);
        if (run && !*run) {
          // Another copy runs: no settings, no frame; this one ends with its window.
          started.succeed();
          return;
        }
        std::shared_ptr<JsonSettingsService> settings;
        try {
          const auto folder = KorvelBootstrap::settingsFolder(shared->id);
          JsonSettingsService::Options options;
          if (folder.privateRoot) {
            // A shared temporary folder: only a folder of this user's own, and no links.
            options.followLinks = false;
            options.memoryOnly = platform::preparePrivateFolder(*folder.privateRoot);
          }
          // Loads settings.json here, so that the first frame already has the stored choices.
          settings = std::make_shared<JsonSettingsService>(
              folder.path, std::make_shared<toolkit::EngineTaskRunner>(engine), nullptr,
              std::move(options));
        } catch (const std::exception& e) {
          started.fail(std::string("the settings store could not be opened: ") + e.what());
          return;
        }
        // Let go of after the providers at shutdown, so that it finishes the writes they made.
        lifetime.keep(settings);
        std::vector<toolkit::Override> all;
        all.push_back(appSpecProvider.overrideWithValue(*shared));
        all.push_back(settingsServiceProvider.overrideWithValue(
            std::static_pointer_cast<SettingsService>(settings)));
        for (auto& o : overrides) all.push_back(std::move(o));
        lifetime.run(KorvelApp(toolkit::make<toolkit::Builder>(
                         [home](toolkit::BuildContext& context) { return home(context); })),
                     std::move(all));
        started.succeed();
      });
  return started.future();
}

}  // namespace korvel
