#include "core/src/app/open_url.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "toolkit/src/async/manual_task_runner.h"

#ifdef _WIN32
#include <windows.h>
// After windows.h.
#include <shellapi.h>
#else
#include <cstdlib>
#endif

namespace korvel {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

// Opens `url` and runs the UI queue until the outcome arrives: the error, or nothing on success.
std::optional<std::string> openAndWait(const std::string& url) {
  auto ui = std::make_shared<toolkit::ManualTaskRunner>();
  const toolkit::Completion completion = openUrl(url, ui);
  if (!ui->runUntil([&] { return completion.isDone(); }, seconds(20))) {
    ADD_FAILURE() << "openUrl never completed for " << url;
    return "no outcome";
  }
  return completion.error();
}

// What the fake opener wrote: its argument count, then each argument on a line of its own. Polls,
// since under Wine the opener runs a moment after the system call has returned.
std::optional<std::string> waitForRecord(const fs::path& record) {
  const auto deadline = std::chrono::steady_clock::now() + seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    if (std::ifstream in(record); in) {
      std::stringstream text;
      text << in.rdbuf();
      return text.str();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

TEST(OpenUrlTest, UnhandledFailureGoesToStandardError) {
  testing::internal::CaptureStderr();
  reportUnhandledFailure(toolkit::Completion::failure("xdg-open failed for \"x\" (code 3)"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Unhandled error: xdg-open failed for \"x\" (code 3)\n");

  // Reported when the failure arrives, not before.
  toolkit::Promise<> later;
  testing::internal::CaptureStderr();
  reportUnhandledFailure(later.future());
  later.fail("late");
  reportUnhandledFailure(toolkit::Completion::succeeded());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unhandled error: late\n");
}

#ifndef _WIN32

// Puts the recording stand-in for xdg-open first in PATH, with a fresh record file per test.
class OpenUrlLinuxTest : public testing::Test {
 protected:
  void SetUp() override {
    _dir =
        fs::temp_directory_path() / ("korvel-open-url-" + std::to_string(::getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(_dir);
    fs::create_directories(_dir / "empty");
    _record = _dir / "record";
    const char* path = std::getenv("PATH");
    _savedPath = path ? path : "";
    setPath(std::string(KORVEL_FAKE_BIN_DIR) + ":" + _savedPath);
    ::setenv("FAKE_XDG_OPEN_RECORD", _record.c_str(), 1);
    ::unsetenv("FAKE_XDG_OPEN_EXIT");
  }
  void TearDown() override {
    setPath(_savedPath);
    ::unsetenv("FAKE_XDG_OPEN_RECORD");
    ::unsetenv("FAKE_XDG_OPEN_EXIT");
    fs::remove_all(_dir);
  }
  static void setPath(const std::string& path) { ::setenv("PATH", path.c_str(), 1); }

  fs::path _dir;
  fs::path _record;
  std::string _savedPath;
};

// Characters a shell would split, expand or quote must reach the opener untouched, as its only
// argument.
const std::string kAwkwardUrl =
    "https://korvel.example/de/feedback/?q=a b&r='$(touch x)';s=\"`id`\"|t>u#ü";

TEST_F(OpenUrlLinuxTest, HandsTheAddressAsTheOnlyArgument) {
  auto ui = std::make_shared<toolkit::ManualTaskRunner>();
  const toolkit::Completion completion = openUrl(kAwkwardUrl, ui);
  EXPECT_EQ(waitForRecord(_record), "1\n" + kAwkwardUrl + "\n");
  EXPECT_FALSE(fs::exists("x"));

  // The outcome comes only through the UI thread's queue.
  EXPECT_FALSE(completion.isDone());
  ASSERT_TRUE(ui->runUntil([&] { return completion.isDone(); }, seconds(20)));
  EXPECT_FALSE(completion.failed());
}

TEST_F(OpenUrlLinuxTest, NonZeroExitFails) {
  ::setenv("FAKE_XDG_OPEN_EXIT", "3", 1);
  const std::string url = "https://korvel.example/feedback/";
  EXPECT_EQ(openAndWait(url), "xdg-open failed for \"" + url + "\" (code 3)");
  EXPECT_EQ(waitForRecord(_record), "1\n" + url + "\n");
}

TEST_F(OpenUrlLinuxTest, MissingOpenerFails) {
  setPath((_dir / "empty").string());
  const std::string url = "https://korvel.example/";
  EXPECT_EQ(openAndWait(url),
            "xdg-open failed for \"" + url + "\" (cannot start: No such file or directory)");

  // The same failure with nobody waiting on the outcome is reported, not lost.
  testing::internal::CaptureStderr();
  reportUnhandledFailure(openUrl(url, std::make_shared<toolkit::ManualTaskRunner>()));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Unhandled error: xdg-open failed for \"" + url +
                "\" (cannot start: No such file or directory)\n");
}

#else  // _WIN32

// Under Wine, ShellExecuteW hands web addresses to winebrowser, which runs xdg-open with the Unix
// environment Wine was started with (not this process's Windows one): scripts/test starts Wine
// with the recording stand-in first in PATH and FAKE_XDG_OPEN_RECORD naming its record.
bool underWine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// The Windows path of a Unix path, through Wine's own converter.
fs::path windowsPath(const std::string& unixPath) {
  using Convert = WCHAR*(CDECL*)(LPCSTR);
  const FARPROC proc = GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name");
  if (proc == nullptr) return {};
  WCHAR* converted =
      reinterpret_cast<Convert>(reinterpret_cast<void (*)()>(proc))(unixPath.c_str());
  if (converted == nullptr) return {};
  fs::path result(converted);
  HeapFree(GetProcessHeap(), 0, converted);
  return result;
}

class OpenUrlWineTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!underWine()) GTEST_SKIP() << "the opening is only observable under Wine";
    char unixRecord[4096];
    const DWORD length =
        GetEnvironmentVariableA("FAKE_XDG_OPEN_RECORD", unixRecord, sizeof unixRecord);
    ASSERT_TRUE(length > 0 && length < sizeof unixRecord)
        << "FAKE_XDG_OPEN_RECORD is not set: run under scripts/test";
    _record = windowsPath(unixRecord);
    ASSERT_FALSE(_record.empty());
    std::error_code ignored;
    fs::remove(_record, ignored);
  }

  fs::path _record;
};

TEST_F(OpenUrlWineTest, WebAddressReachesTheDesktopOpener) {
  const std::string url =
      "https://korvel.example/ja/feedback/"
      "?utm_source=dapplet&utm_medium=footer&utm_campaign=v0.1.0";
  EXPECT_EQ(openAndWait(url), std::nullopt);
  const auto record = waitForRecord(_record);
  ASSERT_TRUE(record.has_value())
      << "xdg-open never ran: was Wine started with " KORVEL_FAKE_BIN_DIR " first in PATH?";
  EXPECT_EQ(*record, "1\n" + url + "\n");
}

// Results of 32 and below are failures, reported with the address and the code.
TEST(OpenUrlWindowsTest, SystemRefusalFailsWithTheCode) {
  if (!underWine()) GTEST_SKIP() << "a real shell may ask the user instead of refusing";
  struct Case {
    std::string url;
    int code;
  };
  const Case cases[] = {
      {"korvel-no-such-scheme:page", SE_ERR_NOASSOC},
      {"C:\\korvel\\no\\such\\file.txt", ERROR_FILE_NOT_FOUND},
  };
  for (const auto& c : cases) {
    // The system call is made in place: the outcome is there when openUrl returns.
    const toolkit::Completion completion =
        openUrl(c.url, std::make_shared<toolkit::ManualTaskRunner>());
    ASSERT_TRUE(completion.isDone());
    EXPECT_EQ(completion.error(),
              "ShellExecuteW failed for \"" + c.url + "\" (code " + std::to_string(c.code) + ")");
  }

  testing::internal::CaptureStderr();
  reportUnhandledFailure(openUrl(cases[0].url, std::make_shared<toolkit::ManualTaskRunner>()));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Unhandled error: ShellExecuteW failed for \"korvel-no-such-scheme:page\" (code 31)\n");
}

#endif

}  // namespace
}  // namespace korvel
