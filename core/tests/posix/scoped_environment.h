#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/src/platform/environment.h"

namespace korvel::testing {

// Environment variables that a test changes, put back as they were when it ends.
class ScopedEnvironment {
 public:
  explicit ScopedEnvironment(const std::vector<std::string>& names) {
    for (const auto& name : names) _saved.emplace_back(name, platform::environmentVariable(name));
  }
  ~ScopedEnvironment() {
    for (const auto& [name, value] : _saved) set(name, value);
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  // No value unsets the variable.
  static void set(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> _saved;
};

}  // namespace korvel::testing
