#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <variant>

#include "engine/src/runtime/app_api.h"

namespace engine {

// The loaded application library; unloaded when destroyed.
class AppLibrary {
 public:
  // Loads the library and finds its entry (ENGINE_APP_DEFAULT_ENTRY when `entryName` is empty).
  // On failure, the description of what went wrong.
  static std::variant<std::unique_ptr<AppLibrary>, std::string> load(
      const std::filesystem::path& path, const std::string& entryName);
  ~AppLibrary();
  AppLibrary(const AppLibrary&) = delete;
  AppLibrary& operator=(const AppLibrary&) = delete;

  EngineAppEntry entry() const { return _entry; }

 private:
  AppLibrary(void* handle, EngineAppEntry entryFunction) : _handle(handle), _entry(entryFunction) {}

  void* _handle;
  EngineAppEntry _entry;
};

}  // namespace engine
