/*
 * Builds the three paths, anchors relative ones to a base folder and checks them on disk; the
 * check takes paths as they stand, so relative ones depend on the working directory unless
 * resolved first.
 */
#include "engine/src/runtime/engine_project.h"

#include <system_error>

#include "engine/src/runtime/path_text.h"

namespace engine {

namespace fs = std::filesystem;

EngineProject EngineProject::fromFolder(const fs::path& folder) {
  EngineProject project;
  project.assetsPath = folder / kAssetsFolderName;
  project.engineDataPath = folder / "engine.dat";
  project.appLibraryPath = folder / "app.so";
  return project;
}

EngineProject EngineProject::resolvedAgainst(const fs::path& base) const {
  EngineProject resolved = *this;
  for (fs::path* p : {&resolved.assetsPath, &resolved.engineDataPath, &resolved.appLibraryPath}) {
    // An empty path counts as relative too and turns into `base` itself.
    if (p->is_relative()) *p = base / *p;
  }
  return resolved;
}

std::optional<std::string> EngineProject::missingPiece() const {
  // With an error_code these checks return false instead of throwing.
  std::error_code error;
  if (!fs::is_regular_file(appLibraryPath, error))
    return "application library " + pathText(appLibraryPath);
  if (!fs::is_regular_file(engineDataPath, error)) return "engine data " + pathText(engineDataPath);
  if (!fs::is_directory(assetsPath, error)) return "assets folder " + pathText(assetsPath);
  return std::nullopt;
}

}  // namespace engine
