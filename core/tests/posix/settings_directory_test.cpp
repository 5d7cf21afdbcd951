/*
 * Sets the environment variables to one combination after another and checks which settings folder
 * comes out for "dapplet". KORVEL_DATA_DIR comes first and takes only the app's name below it;
 * APPDATA, XDG_CONFIG_HOME and HOME with .config follow in that order and add "Korvel" in between.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/src/app/bootstrap.h"
#include "core/tests/posix/scoped_environment.h"

namespace korvel {
namespace {

TEST(SettingsDirectoryTest, FollowsTheLinuxChainOfFolders) {
  // Only the names listed here are put back at the end, so a variable set in the loop must be in
  // this list.
  testing::ScopedEnvironment environment({"KORVEL_DATA_DIR", "APPDATA", "XDG_CONFIG_HOME", "HOME"});

  // Empty values are passed over like unset ones, and a trailing slash is not doubled.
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
       (std::filesystem::temp_directory_path() / ("korvel-" + std::to_string(geteuid())) /
        "Korvel" / "dapplet")
           .string()},
  };
  for (const auto& c : cases) {
    environment.set("KORVEL_DATA_DIR", c.dataDir);
    environment.set("APPDATA", c.appData);
    environment.set("XDG_CONFIG_HOME", c.xdg);
    environment.set("HOME", c.home);
    EXPECT_EQ(KorvelBootstrap::settingsDirectory("dapplet"), c.expected);
  }
}

}  // namespace
}  // namespace korvel
