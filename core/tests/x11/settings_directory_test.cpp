/*
 * Checks which folder KorvelBootstrap::settingsDirectory picks for different mixes of four
 * environment variables. The test saves the real values, runs a table of cases, then puts them
 * back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/src/app/bootstrap.h"
#include "core/src/platform/environment.h"

namespace korvel {
namespace {

// An absent value removes the variable while an empty string sets it to empty; the cases need
// both. The 1 makes setenv replace a value already there.
void setVariable(const std::string& name, const std::optional<std::string>& value) {
  if (value) {
    setenv(name.c_str(), value->c_str(), 1);
  } else {
    unsetenv(name.c_str());
  }
}

TEST(SettingsDirectoryTest, FollowsTheLinuxChainOfFolders) {
  const std::vector<std::string> names = {"KORVEL_DATA_DIR", "APPDATA", "XDG_CONFIG_HOME", "HOME"};
  std::vector<std::optional<std::string>> saved;
  for (const auto& n : names) saved.push_back(platform::environmentVariable(n));

  // Fields stand in order of precedence. With an empty dataDir and appData "/a", the result is
  // "/a/Korvel/dapplet" although xdg and home are set; only dataDir is used without the "Korvel"
  // level.
  struct Case {
    std::optional<std::string> dataDir, appData, xdg, home;
    std::string expected;
  } cases[] = {
      {"/srv/data", "/a", "/x", "/h", "/srv/data/dapplet"},
      {"/srv/data/", std::nullopt, std::nullopt, "/h", "/srv/data/dapplet"},
      {"relative", std::nullopt, std::nullopt, "/h", "relative/dapplet"},
      {"", "/a", "/x", "/h", "/a/Korvel/dapplet"},
      {std::nullopt, std::nullopt, "/x", "/h", "/x/Korvel/dapplet"},
      {std::nullopt, std::nullopt, "", "/h", "/h/.config/Korvel/dapplet"},
      {std::nullopt, std::nullopt, std::nullopt, "/h/", "/h/.config/Korvel/dapplet"},
      {std::nullopt, std::nullopt, std::nullopt, std::nullopt,
       (std::filesystem::temp_directory_path() / "Korvel" / "dapplet").string()},
  };
  for (const auto& c : cases) {
    // Each case sets all four, so nothing leaks from the case before.
    setVariable("KORVEL_DATA_DIR", c.dataDir);
    setVariable("APPDATA", c.appData);
    setVariable("XDG_CONFIG_HOME", c.xdg);
    setVariable("HOME", c.home);
    EXPECT_EQ(KorvelBootstrap::settingsDirectory("dapplet"), c.expected);
  }
  for (size_t i = 0; i < names.size(); ++i) setVariable(names[i], saved[i]);
}

}  // namespace
}  // namespace korvel
