#pragma once

#include <string>

namespace toolkit {

// A language, optionally with a script and a country, as the application names it.
struct Locale {
  std::string languageCode;
  std::string scriptCode{};
  std::string countryCode{};

  // "zh", "pt-BR", "zh-Hant-TW".
  std::string tag() const;
  friend bool operator==(const Locale&, const Locale&) = default;
};

}  // namespace toolkit
