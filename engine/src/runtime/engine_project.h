#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// What the host hands the engine: where the application library, the engine's data file and its
// assets folder lie, which entry to call, and the arguments for it.
struct EngineProject {
  std::filesystem::path assetsPath;
  std::filesystem::path engineDataPath;
  std::filesystem::path appLibraryPath;
  std::string entryPoint;                   // empty: the library's default entry
  std::vector<std::string> entryArguments;  // UTF-8
  int32_t options[2] = {0, 0};              // reserved; 0 means the engine's defaults

  static constexpr const char* kAssetsFolderName = "assets";

  // The three paths below `folder`: `folder`/assets, `folder`/engine.dat, `folder`/app.so.
  static EngineProject fromFolder(const std::filesystem::path& folder);

  // Relative paths resolved against `base` (the executable's folder, so that the program runs
  // from anywhere).
  EngineProject resolvedAgainst(const std::filesystem::path& base) const;

  // What is missing, if anything: each of the three must exist (the assets as a folder).
  std::optional<std::string> missingPiece() const;
};

}  // namespace engine
