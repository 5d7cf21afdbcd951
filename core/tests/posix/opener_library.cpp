// A library that opens an address as app.so does, for the test that unloads it while the opener
// is still waiting for xdg-open. The runner that the outcome is posted to lives in here too, as
// the engine's runner lives in app.so.
#include <memory>

#include "core/src/app/open_url.h"
#include "toolkit/src/async/manual_task_runner.h"

extern "C" __attribute__((visibility("default"))) void openFromLibrary(const char* url) {
  korvel::reportUnhandledFailure(
      korvel::openUrl(url, std::make_shared<toolkit::ManualTaskRunner>()));
}
