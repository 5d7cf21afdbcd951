#pragma once

#include <filesystem>
#include <string>

namespace engine {

// A path as UTF-8 text for messages (path::string() may throw on Windows for names outside the
// ANSI code page).
inline std::string pathText(const std::filesystem::path& path) {
  const auto u8 = path.u8string();
  return std::string(u8.begin(), u8.end());
}

}  // namespace engine
