// A tiny application library for the loader's tests.
#include "engine/src/runtime/app_api.h"

#ifdef _WIN32
#define EXPORT __declspec(dllexport)
#else
#define EXPORT __attribute__((visibility("default")))
#endif

extern "C" EXPORT int engine_app_main(const EngineAppApi* api, int argc, const char* const* argv) {
  (void)api;
  // Answers how many arguments arrived and the length of the first, so the test sees them.
  int first = 0;
  if (argc > 0) {
    while (argv[0][first]) ++first;
  }
  return argc * 100 + first;
}
