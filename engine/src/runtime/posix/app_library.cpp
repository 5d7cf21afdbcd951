/*
 * Loads the application with dlopen and finds its entry by name; the AppLibrary then owns the
 * handle, and its entry pointer is valid only while that object lives.
 */
#include "engine/src/runtime/app_library.h"
#include "engine/src/runtime/path_text.h"

#include <dlfcn.h>

namespace engine {

std::variant<std::unique_ptr<AppLibrary>, std::string> AppLibrary::load(
    const std::filesystem::path& path, const std::string& entryName) {
  // Local symbols: the application's own copies of libraries must not capture the engine's.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  // RTLD_NOW makes an unresolved function fail here, not at its first call.
  if (!handle) return std::string("cannot load ") + pathText(path) + ": " + dlerror();
  const std::string name = entryName.empty() ? ENGINE_APP_DEFAULT_ENTRY : entryName;
  void* symbol = dlsym(handle, name.c_str());
  if (!symbol) {
    dlclose(handle);
    return "no entry " + name + " in " + pathText(path);
  }
  return std::unique_ptr<AppLibrary>(
      new AppLibrary(handle, reinterpret_cast<EngineAppEntry>(symbol)));
}

AppLibrary::~AppLibrary() { dlclose(_handle); }

}  // namespace engine
