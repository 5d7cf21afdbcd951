#include "core/src/app/bootstrap.h"

#include <gtest/gtest.h>

#include <string>

namespace korvel {
namespace {

TEST(JoinPathTest, FollowsTheWindowsRules) {
  struct Case {
    const char* first;
    const char* second;
    char separator;
    const char* joined;
  } cases[] = {
      {"", "dapplet", '\\', "dapplet"},
      {"D:\\Data", "dapplet", '\\', "D:\\Data\\dapplet"},
      {"D:\\Data\\", "dapplet", '\\', "D:\\Data\\dapplet"},
      {"D:/Data/", "dapplet", '\\', "D:/Data/dapplet"},
      {"/home/u/.config", "Korvel", '/', "/home/u/.config/Korvel"},
      {"/home/u/.config/", "Korvel", '/', "/home/u/.config/Korvel"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KorvelBootstrap::joinPath(c.first, c.second, c.separator), c.joined);
  }
}

}  // namespace
}  // namespace korvel
