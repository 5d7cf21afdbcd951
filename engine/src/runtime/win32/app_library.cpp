#include "engine/src/runtime/app_library.h"
#include "engine/src/runtime/path_text.h"

#include <windows.h>

namespace engine {

std::variant<std::unique_ptr<AppLibrary>, std::string> AppLibrary::load(
    const std::filesystem::path& path, const std::string& entryName) {
  // By wide path: the library may live below a folder whose name the ANSI code page cannot spell.
  HMODULE module = LoadLibraryExW(path.wstring().c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!module) return "cannot load " + pathText(path) + ": error " + std::to_string(GetLastError());
  const std::string name = entryName.empty() ? ENGINE_APP_DEFAULT_ENTRY : entryName;
  FARPROC symbol = GetProcAddress(module, name.c_str());
  if (!symbol) {
    FreeLibrary(module);
    return "no entry " + name + " in " + pathText(path);
  }
  return std::unique_ptr<AppLibrary>(
      new AppLibrary(module, reinterpret_cast<EngineAppEntry>(reinterpret_cast<void*>(symbol))));
}

AppLibrary::~AppLibrary() { FreeLibrary(static_cast<HMODULE>(_handle)); }

}  // namespace engine
