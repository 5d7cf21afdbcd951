/*
 * Checks which environment variable names the system's locale, and which KorvelLocale that name
 * parses to. The real values are saved before the table of cases runs and are restored after it.
 */
#include "core/src/platform/system_locale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "core/src/app/locale.h"
#include "core/src/platform/environment.h"

namespace korvel {
namespace {

// No value unsets the variable, which is a different case from setting it to "".
void setVariable(const std::string& name, const std::optional<std::string>& value) {
  if (value) {
    setenv(name.c_str(), value->c_str(), 1);
  } else {
    unsetenv(name.c_str());
  }
}

TEST(SystemLocaleTest, TakesTheFirstSetOfLcAllLcMessagesAndLang) {
  const std::vector<std::string> names = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::vector<std::optional<std::string>> saved;
  for (const auto& n : names) saved.push_back(platform::environmentVariable(n));

  // `expected` is the name exactly as the variable holds it, `locale` what _parse makes of it:
  // "de_AT.UTF-8" gives de whatever the country, while "C.UTF-8" is a name without a locale.
  const struct {
    std::optional<std::string> all, messages, lang;
    std::optional<std::string> expected;
    std::optional<KorvelLocale> locale;
  } cases[] = {
      {"fr_FR.UTF-8", "de_DE.UTF-8", "ja_JP.UTF-8", "fr_FR.UTF-8", KorvelLocale::fr},
      {std::nullopt, "de_AT.UTF-8", "ja_JP.UTF-8", "de_AT.UTF-8", KorvelLocale::de},
      {"", "", "pt_BR.UTF-8", "pt_BR.UTF-8", KorvelLocale::pt},  // empty ones do not count
      {std::nullopt, std::nullopt, "C.UTF-8", "C.UTF-8", std::nullopt},
      {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    setVariable("LC_ALL", c.all);
    setVariable("LC_MESSAGES", c.messages);
    setVariable("LANG", c.lang);
    const auto name = platform::systemLocaleName();
    // EXPECT rather than ASSERT: a failed case must not skip the restoring loop below.
    EXPECT_EQ(name, c.expected);
    EXPECT_EQ(_parse(name), c.locale);
  }
  for (size_t i = 0; i < names.size(); ++i) setVariable(names[i], saved[i]);
}

}  // namespace
}  // namespace korvel
