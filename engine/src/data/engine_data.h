#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The engine's own data file, `engine.dat`: which installed families stand for the generic
// ones where the system has no such notion (Windows), and which families to try for each script
// when the requested one lacks a character. An engine that cannot read it does not start.
//
// The format is lines of text; `#` starts a comment. The first line is "engine-data 1"; then
//   family <generic>: <family>, <family>, ...
//   fallback <key>: <family>, <family>, ...
// where a fallback key is a script code ("Hani"), a script code and a language ("Hani-ja"),
// or "any" for the last resort.
class EngineData {
 public:
  // Reads and checks the file; on failure says why in `error`.
  static std::optional<EngineData> load(const std::string& utf8Path, std::string* error);
  static std::optional<EngineData> parse(std::string_view text, std::string* error);

  // Empty when the name has no entry.
  const std::vector<std::string>& familyList(std::string_view generic) const;
  const std::vector<std::string>& fallbackList(std::string_view key) const;

 private:
  std::map<std::string, std::vector<std::string>, std::less<>> _families;
  std::map<std::string, std::vector<std::string>, std::less<>> _fallbacks;
};

}  // namespace engine
