#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/src/platform/win32/wide_string.h"
#include "core/src/services/settings.h"
#include "core/tests/temp_folder.h"
#include "toolkit/src/async/manual_task_runner.h"

namespace korvel {
namespace {

// Another program holding settings.json open without delete sharing makes the rename fail while
// writing its content is still allowed: the store then copies the temporary file over it.
TEST(SettingsReplaceTest, FallsBackToACopyWhenTheRenameIsRefused) {
  testing::TempFolder dir;
  testing::writeBytes(dir.path() / "settings.json", "{\n  \"locale\": \"en\"\n}");
  auto ui = std::make_shared<toolkit::ManualTaskRunner>();
  JsonSettingsService store(dir.str(), ui);

  const std::wstring file = platform::toWide(dir / "settings.json");
  HANDLE holder = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  auto done = store.setString("locale", "nl");
  ASSERT_TRUE(ui->runUntil([&] { return done.isDone(); }));
  CloseHandle(holder);

  EXPECT_FALSE(done.failed()) << done.error().value_or("");
  EXPECT_EQ(testing::readBytes(dir.path() / "settings.json"), "{\n  \"locale\": \"nl\"\n}");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "settings.json.tmp"));
}

// Another program holding settings.json without read sharing (a sharing violation) is no sign of
// damage: the file is left exactly as it is, and the run keeps its settings in memory.
TEST(SettingsReplaceTest, AFileHeldByAnotherProgramIsLeftAlone) {
  testing::TempFolder dir;
  testing::writeBytes(dir.path() / "settings.json", "{\"locale\": \"fr\"}");
  const std::wstring file = platform::toWide(dir / "settings.json");
  HANDLE holder = CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  {
    auto ui = std::make_shared<toolkit::ManualTaskRunner>();
    JsonSettingsService store(dir.str(), ui);
    EXPECT_TRUE(store.memoryOnly());
    auto done = store.setString("locale", "de");
    EXPECT_TRUE(done.failed());
    EXPECT_EQ(store.getString("locale"), "de");
  }
  CloseHandle(holder);
  EXPECT_EQ(testing::readBytes(dir.path() / "settings.json"), "{\"locale\": \"fr\"}");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "settings.json.bad"));
}

// The store's paths use backslashes, as Windows programs do.
TEST(SettingsReplaceTest, TheFilePathUsesABackslash) {
  testing::TempFolder dir;
  auto ui = std::make_shared<toolkit::ManualTaskRunner>();
  JsonSettingsService store(dir.str(), ui);
  EXPECT_EQ(store.file(), dir.str() + "\\settings.json");
}

}  // namespace
}  // namespace korvel
