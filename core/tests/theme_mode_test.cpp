/*
 * Exercises the theme mode controller against fake settings that record writes and can be told to
 * fail them. Each test wraps such settings in a container, reads or changes the mode through the
 * provider, and compares the mode held in memory with what was written. Toggling goes from system
 * to light to dark and back to system, and the change in memory does not wait for the write or
 * depend on its success.
 */
#include "core/src/app/theme_mode.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/src/app/app_providers.h"
#include "core/tests/fake_settings.h"
#include "toolkit/src/state/provider_container.h"

namespace korvel {
namespace {

using toolkit::ThemeMode;

// An empty optional means the setting was never stored, which is a different case from a stored
// empty string.
std::shared_ptr<testing::FakeSettings> storing(std::optional<std::string> themeMode) {
  if (!themeMode) return std::make_shared<testing::FakeSettings>();
  return std::make_shared<testing::FakeSettings>(
      std::map<std::string, std::string>{{"themeMode", *themeMode}});
}

TEST(ThemeModeTest, BuildTakesOnlyExactNamesAndWritesNothing) {
  const struct {
    std::optional<std::string> stored;
    ThemeMode expected;
  } cases[] = {
      {std::nullopt, ThemeMode::system}, {"system", ThemeMode::system},
      {"light", ThemeMode::light},       {"dark", ThemeMode::dark},
      {"Dark", ThemeMode::system},       {"dark ", ThemeMode::system},
      {" light", ThemeMode::system},     {"", ThemeMode::system},
      {"1", ThemeMode::system},
  };
  for (const auto& c : cases) {
    auto settings = storing(c.stored);
    toolkit::ProviderContainer container({settingsServiceProvider.overrideWithValue(settings)});
    EXPECT_EQ(container.read(themeModeProvider), c.expected) << c.stored.value_or("(nothing)");
    // A value that is not understood is left in the settings as it stands; reading the mode does
    // not replace it with the fallback.
    EXPECT_TRUE(settings->writes.empty());
  }
}

TEST(ThemeModeTest, ToggleCyclesAndStoresEachStep) {
  auto settings = storing(std::nullopt);
  toolkit::ProviderContainer container({settingsServiceProvider.overrideWithValue(settings)});
  std::vector<std::string> seen;
  auto subscription = container.listen(themeModeProvider, [&](ThemeMode, ThemeMode next) {
    // The mode changes before its write is made.
    seen.push_back(std::string(toolkit::themeModeName(next)) + " after " +
                   std::to_string(settings->writes.size()) + " writes");
  });
  auto& controller = container.notifier(themeModeProvider);
  for (int press = 0; press < 3; ++press) {
    // The write has finished by the time toggle() returns, so its outcome can be checked without
    // running an event loop.
    auto done = controller.toggle();
    EXPECT_TRUE(done.isDone() && !done.failed());
  }
  EXPECT_EQ(container.read(themeModeProvider), ThemeMode::system);
  EXPECT_EQ(seen, (std::vector<std::string>{"light after 0 writes", "dark after 1 writes",
                                            "system after 2 writes"}));
  EXPECT_EQ(settings->writesOf("themeMode"), (std::vector<std::string>{"light", "dark", "system"}));
}

TEST(ThemeModeTest, ToggleStartsFromTheStoredModeAndKeepsAFailedWritesChange) {
  auto settings = storing("dark");
  settings->failWritesWith = "read-only folder";
  toolkit::ProviderContainer container({settingsServiceProvider.overrideWithValue(settings)});
  auto done = container.notifier(themeModeProvider).toggle();
  // The settings' own error text comes back unchanged through the returned result.
  EXPECT_EQ(done.error(), "read-only folder");
  EXPECT_EQ(container.read(themeModeProvider), ThemeMode::system);
  // The fake records the attempt even though it fails, so this shows which value the controller
  // tried to store.
  EXPECT_EQ(settings->writesOf("themeMode"), std::vector<std::string>{"system"});

  done = container.notifier(themeModeProvider).set(ThemeMode::dark);
  EXPECT_EQ(container.read(themeModeProvider), ThemeMode::dark);
  EXPECT_EQ(settings->writesOf("themeMode"), (std::vector<std::string>{"system", "dark"}));
}

}  // namespace
}  // namespace korvel
