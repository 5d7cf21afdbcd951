#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/src/platform/environment.h"
#include "core/src/services/settings.h"
#include "core/tests/settings_loop.h"
#include "core/tests/temp_folder.h"

namespace korvel {
namespace {

namespace fs = std::filesystem;
using testing::readBytes;
using testing::TempFolder;
using testing::writeBytes;

struct Store : testing::SettingsLoop {
  explicit Store(const std::string& folder, JsonSettingsService::Options options = {})
      : store(folder, ui, nullptr, std::move(options)) {}
  JsonSettingsService store;
};

// What stands at settings.json is nothing the store may read now: a FIFO (opening it would wait
// for a writer forever), a device (reading it never ends), a folder. The start goes on in memory
// and the thing is left exactly as it was.
TEST(SettingsFilesTest, WhatIsNotARegularFileIsNeitherReadNorReplaced) {
  const struct Case {
    const char* name;
    void (*make)(const fs::path& at);
  } cases[] = {
      {"FIFO", [](const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }},
      {"link to a FIFO",
       [](const fs::path& at) {
         ASSERT_EQ(mkfifo((at.string() + ".fifo").c_str(), 0600), 0);
         fs::create_symlink(at.string() + ".fifo", at);
       }},
      {"link to /dev/zero", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); }},
      {"folder", [](const fs::path& at) { fs::create_directory(at); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    const fs::path at = dir.path() / "settings.json";
    c.make(at);
    const auto before = fs::symlink_status(at).type();

    Store s(dir.str());
    EXPECT_TRUE(s.store.loadError());
    EXPECT_TRUE(s.store.memoryOnly());
    auto done = s.store.setString("locale", "de");
    s.settle(done);
    EXPECT_TRUE(done.failed());
    EXPECT_EQ(s.store.getString("locale"), "de");
    EXPECT_EQ(fs::symlink_status(at).type(), before);
    EXPECT_FALSE(fs::exists(dir.path() / "settings.json.tmp"));
    EXPECT_FALSE(fs::exists(dir.path() / "settings.json.bad"));
  }
}

// A file the user may not read now is not a damaged one: it is neither set aside nor replaced.
// Root reads every file, so as root the store runs in a child as another user, who owns the
// folder (and so could move the file away) but may not read the file.
TEST(SettingsFilesTest, AnUnreadableFileIsLeftAloneAndNotTakenForDamage) {
  TempFolder dir;
  const fs::path at = dir.path() / "settings.json";
  writeBytes(at, "{\"locale\": \"fr\"}");
  fs::permissions(at, fs::perms::none);
  // 0 when the store kept its values in memory and the change reached no file.
  const auto run = [&] {
    Store s(dir.str());
    const bool inMemory = s.store.memoryOnly().has_value();
    auto done = s.store.setString("locale", "de");
    s.settle(done);
    return inMemory && done.failed() && s.store.getString("locale") == "de" ? 0 : 1;
  };
  if (geteuid() != 0) {
    EXPECT_EQ(run(), 0);
  } else {
    constexpr uid_t kNobody = 65534;
    ASSERT_EQ(chown(dir.str().c_str(), kNobody, kNobody), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(2);
      _exit(run());
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }
  fs::permissions(at, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(readBytes(at), "{\"locale\": \"fr\"}");
  EXPECT_EQ(fs::status(at).type(), fs::file_type::regular);
  EXPECT_FALSE(fs::exists(dir.path() / "settings.json.bad"));
  EXPECT_FALSE(fs::exists(dir.path() / "settings.json.tmp"));
}

TEST(SettingsFilesTest, ALinkedSettingsFileIsWrittenThroughAndStaysALink) {
  TempFolder dir;
  fs::create_directories(dir.path() / "dotfiles");
  fs::create_directories(dir.path() / "dapplet");
  writeBytes(dir.path() / "dotfiles" / "dapplet.json", "{\"locale\": \"fr\", \"other\": 1}");
  const fs::path link = dir.path() / "dapplet" / "settings.json";
  fs::create_symlink("../dotfiles/dapplet.json", link);

  Store s(TempFolder::text(dir.path() / "dapplet"));
  EXPECT_EQ(s.store.getString("locale"), "fr");
  auto done = s.store.setString("locale", "de");
  s.settle(done);
  EXPECT_FALSE(done.failed()) << done.error().value_or("");

  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
  EXPECT_EQ(fs::read_symlink(link), "../dotfiles/dapplet.json");
  EXPECT_EQ(readBytes(dir.path() / "dotfiles" / "dapplet.json"),
            "{\n  \"locale\": \"de\",\n  \"other\": 1\n}");
  EXPECT_FALSE(fs::exists(dir.path() / "dotfiles" / "dapplet.json.tmp"));
  EXPECT_FALSE(fs::exists(dir.path() / "dapplet" / "settings.json.tmp"));
}

TEST(SettingsFilesTest, WhereLinksAreNotFollowedALinkIsNotRead) {
  TempFolder dir;
  writeBytes(dir.path() / "elsewhere.json", "{\"locale\": \"fr\"}");
  fs::create_directories(dir.path() / "dapplet");
  fs::create_symlink(dir.path() / "elsewhere.json", dir.path() / "dapplet" / "settings.json");
  JsonSettingsService::Options options;
  options.followLinks = false;
  Store s(TempFolder::text(dir.path() / "dapplet"), options);
  EXPECT_FALSE(s.store.getString("locale"));
  EXPECT_TRUE(s.store.memoryOnly());
  s.settle(s.store.setString("locale", "de"));
  EXPECT_EQ(readBytes(dir.path() / "elsewhere.json"), "{\"locale\": \"fr\"}");
}

// The per-user folder in the shared temporary folder, which another local user may have made
// first or replaced with a link.
TEST(SettingsFilesTest, ThePrivateTemporaryFolderIsUsedOnlyWhenItIsReallyPrivate) {
  TempFolder dir;
  const fs::path mine = dir.path() / "mine";
  fs::create_directory(mine);
  ASSERT_EQ(chmod(mine.c_str(), 0700), 0);

  const struct Case {
    const char* name;
    bool usable;
    void (*make)(const fs::path& at, const fs::path& target);
  } cases[] = {
      {"missing: made for this user alone", true, [](const fs::path&, const fs::path&) {}},
      {"this user's, mode 0700", true,
       [](const fs::path& at, const fs::path&) { ASSERT_EQ(mkdir(at.c_str(), 0700), 0); }},
      {"open to others", false,
       [](const fs::path& at, const fs::path&) {
         ASSERT_EQ(mkdir(at.c_str(), 0700), 0);
         ASSERT_EQ(chmod(at.c_str(), 0755), 0);
       }},
      {"a link to a private folder", false,
       [](const fs::path& at, const fs::path& target) {
         fs::create_directory_symlink(target, at);
       }},
      {"a file", false, [](const fs::path& at, const fs::path&) { writeBytes(at, ""); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path at = dir.path() / "korvel-user";
    fs::remove_all(at);
    c.make(at, mine);
    const auto refused = platform::preparePrivateFolder(at.string());
    EXPECT_EQ(!refused, c.usable) << refused.value_or("");
    if (c.usable) {
      struct stat info;
      ASSERT_EQ(lstat(at.c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
  }
}

TEST(SettingsFilesTest, APrivateTemporaryFolderOfAnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
  TempFolder dir;
  const fs::path at = dir.path() / "korvel-user";
  ASSERT_EQ(mkdir(at.c_str(), 0700), 0);
  ASSERT_EQ(chown(at.c_str(), 4321, 4321), 0);
  const auto refused = platform::preparePrivateFolder(at.string());
  ASSERT_TRUE(refused);
  EXPECT_NE(refused->find("another user"), std::string::npos) << *refused;
}

}  // namespace
}  // namespace korvel
