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

// Makes `link` a symbolic link to `target` (relative to the link's folder). Wine's
// CreateSymbolicLinkW makes nothing and says it succeeded; Wine then shows a Unix link as the
// file it points to, which is what a linked settings file looks like to the program there. The
// link is then made on the Unix side, by the system's own ln, which Wine can start.
using UnixFileName = char*(CDECL*)(const wchar_t*);
UnixFileName wineUnixFileName() {
  return reinterpret_cast<UnixFileName>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
}

// Wine starts a Unix program named by its Z: path, but neither waits for it nor gives back its
// exit code: the caller waits for what it does.
void runUnix(std::wstring commandLine) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                     &startup, &process)) {
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
}

bool appears(const std::filesystem::path& path) {
  for (int i = 0; i < 200; ++i) {
    if (GetFileAttributesW(path.wstring().c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    Sleep(25);
  }
  return false;
}

std::wstring unixPath(const std::filesystem::path& path) {
  char* unix = wineUnixFileName()(path.wstring().c_str());
  const std::wstring wide = platform::toWide(unix ? unix : "");
  HeapFree(GetProcessHeap(), 0, unix);
  return wide;
}

enum class LinkKind { kWindows, kUnix, kNone };

LinkKind makeLink(const std::filesystem::path& link, const std::wstring& target) {
  if (CreateSymbolicLinkW(link.wstring().c_str(), target.c_str(),
                          SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) &&
      GetFileAttributesW(link.wstring().c_str()) != INVALID_FILE_ATTRIBUTES) {
    return LinkKind::kWindows;
  }
  if (!wineUnixFileName()) return LinkKind::kNone;
  std::wstring unixTarget = target;
  for (auto& c : unixTarget) c = c == L'\\' ? L'/' : c;
  runUnix(L"Z:\\bin\\ln -s \"" + unixTarget + L"\" \"" + unixPath(link) + L"\"");
  return appears(link) ? LinkKind::kUnix : LinkKind::kNone;
}

bool isLink(const std::filesystem::path& path, LinkKind kind) {
  if (kind == LinkKind::kWindows) {
    const DWORD attributes = GetFileAttributesW(path.wstring().c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
  }
  // What Unix says, as a file that Windows can see: "1" for a link, "0" for anything else.
  const std::filesystem::path answer = path.wstring() + L".answer";
  std::filesystem::remove(answer);
  const std::wstring where = unixPath(path);
  runUnix(L"Z:\\bin\\sh -c \"if test -L '" + where + L"'; then echo 1; else echo 0; fi > '" +
          where + L".part' && mv '" + where + L".part' '" + unixPath(answer) + L"'\"");
  const bool answered = appears(answer);
  const std::string text = testing::readBytes(answer);
  std::filesystem::remove(answer);
  return answered && text == "1\n";
}

// A settings.json that is a link to a file kept elsewhere (a folder of the person's own
// settings) is written through to that file, directly and through a chain of two links; the
// links stay, and no temporary file is left on either side.
TEST(SettingsReplaceTest, ALinkedSettingsFileIsWrittenThroughAndStaysALink) {
  testing::TempFolder dir;
  std::filesystem::create_directories(dir.path() / "dotfiles");
  std::filesystem::create_directories(dir.path() / "dapplet");
  std::filesystem::create_directories(dir.path() / "chained");
  testing::writeBytes(dir.path() / "dotfiles" / "dapplet.json",
                      "{\"locale\": \"fr\", \"other\": 1}");
  const auto link = dir.path() / "dapplet" / "settings.json";
  const LinkKind kind = makeLink(link, L"..\\dotfiles\\dapplet.json");
  if (kind == LinkKind::kNone) GTEST_SKIP() << "this system makes no symbolic links";
  const auto chained = dir.path() / "chained" / "settings.json";
  ASSERT_EQ(makeLink(chained, L"..\\dapplet\\settings.json"), kind);

  struct Case {
    std::filesystem::path folder;
    std::string locale;
  };
  for (const Case& c : {Case{dir.path() / "dapplet", "de"}, Case{dir.path() / "chained", "nl"}}) {
    SCOPED_TRACE(c.folder.string());
    auto ui = std::make_shared<toolkit::ManualTaskRunner>();
    JsonSettingsService store(testing::TempFolder::text(c.folder), ui);
    EXPECT_FALSE(store.loadError());
    auto done = store.setString("locale", c.locale);
    ASSERT_TRUE(ui->runUntil([&] { return done.isDone(); }));
    EXPECT_FALSE(done.failed()) << done.error().value_or("");

    EXPECT_TRUE(isLink(link, kind));
    EXPECT_TRUE(isLink(chained, kind));
    EXPECT_EQ(testing::readBytes(dir.path() / "dotfiles" / "dapplet.json"),
              "{\n  \"locale\": \"" + c.locale + "\",\n  \"other\": 1\n}");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "dotfiles" / "dapplet.json.tmp"));
    EXPECT_FALSE(std::filesystem::exists(c.folder / "settings.json.tmp"));
  }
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
