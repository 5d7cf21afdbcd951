#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/src/services/settings.h"

namespace korvel::testing {

// Settings in memory that remember every write in order. Writes complete at once, with the
// failure in `failWritesWith` when it is set.
class FakeSettings final : public SettingsService {
 public:
  FakeSettings() = default;
  explicit FakeSettings(std::map<std::string, std::string> values) : _values(std::move(values)) {}

  std::optional<std::string> getString(const std::string& key) const override {
    ++reads;
    auto it = _values.find(key);
    if (it == _values.end()) return std::nullopt;
    return it->second;
  }

  toolkit::Completion setString(const std::string& key, const std::string& value) override {
    _values[key] = value;
    writes.emplace_back(key, value);
    if (failWritesWith) return toolkit::Completion::failure(*failWritesWith);
    return toolkit::Completion::succeeded();
  }

  // The values written under `key`, in order.
  std::vector<std::string> writesOf(const std::string& key) const {
    std::vector<std::string> result;
    for (const auto& [k, v] : writes) {
      if (k == key) result.push_back(v);
    }
    return result;
  }

  std::vector<std::pair<std::string, std::string>> writes;
  std::optional<std::string> failWritesWith;
  mutable int reads = 0;

 private:
  std::map<std::string, std::string> _values;
};

}  // namespace korvel::testing
