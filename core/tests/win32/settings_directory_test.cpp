#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "core/src/app/bootstrap.h"
#include "core/src/platform/environment.h"
#include "core/src/platform/win32/wide_string.h"

namespace korvel {
namespace {

void setVariable(const wchar_t* name, const wchar_t* value) {
  SetEnvironmentVariableW(name, value);
}

TEST(SettingsDirectoryTest, FollowsTheWindowsRules) {
  const auto savedData = platform::environmentVariable("KORVEL_DATA_DIR");
  const auto savedAppData = platform::environmentVariable("APPDATA");

  setVariable(L"KORVEL_DATA_DIR", L"D:\\Data");
  EXPECT_EQ(KorvelBootstrap::settingsDirectory("dapplet"), "D:\\Data\\dapplet");
  setVariable(L"KORVEL_DATA_DIR", L"D:\\Data\\");
  EXPECT_EQ(KorvelBootstrap::settingsDirectory("dapplet"), "D:\\Data\\dapplet");

  setVariable(L"KORVEL_DATA_DIR", nullptr);
  setVariable(L"APPDATA", L"C:\\Users\\ana\\AppData\\Roaming");
  EXPECT_EQ(KorvelBootstrap::settingsDirectory("dapplet"),
            "C:\\Users\\ana\\AppData\\Roaming\\Korvel\\dapplet");

  // An empty KORVEL_DATA_DIR is as good as none.
  setVariable(L"KORVEL_DATA_DIR", L"");
  EXPECT_EQ(KorvelBootstrap::settingsDirectory("dapplet"),
            "C:\\Users\\ana\\AppData\\Roaming\\Korvel\\dapplet");

  // Names match without regard to case, as Windows does.
  setVariable(L"KORVEL_DATA_DIR", nullptr);
  setVariable(L"korvel_data_dir", L"E:\\Mixed");
  EXPECT_EQ(KorvelBootstrap::settingsDirectory("dapplet"), "E:\\Mixed\\dapplet");
  setVariable(L"korvel_data_dir", nullptr);

  // Without APPDATA the maker's folder goes below the temporary folder, whose path already ends
  // in a backslash.
  setVariable(L"APPDATA", nullptr);
  wchar_t temp[MAX_PATH + 1];
  const std::wstring tempPath(temp, GetTempPathW(MAX_PATH + 1, temp));
  ASSERT_EQ(tempPath.back(), L'\\');
  EXPECT_EQ(KorvelBootstrap::settingsDirectory("dapplet"),
            platform::toUtf8(tempPath) + "Korvel\\dapplet");
  // An empty APPDATA too: never a folder relative to the current one.
  setVariable(L"APPDATA", L"");
  EXPECT_EQ(KorvelBootstrap::settingsDirectory("dapplet"),
            platform::toUtf8(tempPath) + "Korvel\\dapplet");

  setVariable(L"KORVEL_DATA_DIR", savedData ? platform::toWide(*savedData).c_str() : nullptr);
  setVariable(L"APPDATA", savedAppData ? platform::toWide(*savedAppData).c_str() : nullptr);
}

}  // namespace
}  // namespace korvel
