/*
 * Sets the three locale variables to one combination after another and checks two steps on each:
 * the name the platform reports, and the locale that _parse makes of that name. The name comes
 * back exactly as set, with its region and encoding.
 */
#include "core/src/platform/system_locale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "core/src/app/locale.h"
#include "core/tests/posix/scoped_environment.h"

namespace korvel {
namespace {

TEST(SystemLocaleTest, TakesTheFirstSetOfLcAllLcMessagesAndLang) {
  testing::ScopedEnvironment environment({"LC_ALL", "LC_MESSAGES", "LANG"});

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
    environment.set("LC_ALL", c.all);
    environment.set("LC_MESSAGES", c.messages);
    environment.set("LANG", c.lang);
    const auto name = platform::systemLocaleName();
    EXPECT_EQ(name, c.expected);
    // "C.UTF-8" shows why both are checked: it is a name the system does report, yet it gives no
    // locale.
    EXPECT_EQ(_parse(name), c.locale);
  }
}

}  // namespace
}  // namespace korvel
