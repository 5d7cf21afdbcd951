#include "picker/main.h"

#include "core/src/app/bootstrap.h"
#include "core/src/app/shell.h"
#include "engine/src/runtime/app_api.h"
#include "picker/src/licenses.h"
#include "picker/src/ui/picker_view.h"
#include "toolkit/src/app/app_lifetime.h"
#include "toolkit/src/engine/engine.h"

#if defined(_WIN32)
#define DAPPLET_EXPORT __declspec(dllexport)
#else
#define DAPPLET_EXPORT __attribute__((visibility("default")))
#endif

namespace dapplet {

const korvel::AppSpec kDappletSpec{.id = "dapplet",
                                   .name = "Dapplet",
                                   .version = "0.1.0",
                                   .company = "Korvel",
                                   .website = "https://korvel.example",
                                   .defaultSize = {1100, 760},
                                   .minSize = {680, 480}};

toolkit::ViewPtr DappletHome::build(toolkit::BuildContext&) const {
  return toolkit::Keyed("screenshot-root", korvel::KorvelShell(MakePickerView()));
}

}  // namespace dapplet

// The entry the engine calls once it has loaded the library. The arguments are not used.
extern "C" DAPPLET_EXPORT int engine_app_main(const EngineAppApi* api, int, const char* const*) {
  if (api == nullptr || api->version != ENGINE_APP_API_VERSION) return 1;
  // The toolkit's binding to the engine and the application's lifetime on it; they live as long
  // as the library, and the engine's shutdown takes the application down.
  static toolkit::Engine engine(*api);
  static toolkit::AppLifetime lifetime(engine);
  dapplet::registerLicenses();
  // The engine routes channel calls through its loop, so the window requests made here still
  // reach the plugins that the host registers once this entry has returned.
  korvel::KorvelBootstrap::run(lifetime, dapplet::kDappletSpec, [](toolkit::BuildContext&) {
    return toolkit::make<dapplet::DappletHome>();
  }).then([](const toolkit::Completion::Outcome& outcome) {
    if (const auto* failure = std::get_if<toolkit::AsyncError>(&outcome)) {
      engine.writeOutput(2, "Dapplet could not start: " + failure->message + "\n");
    }
  });
  return 0;
}
