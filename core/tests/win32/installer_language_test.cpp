/*
 * Tests reading the language an installer left in the registry, using real keys under both the
 * current user and the local machine. The fixture gives each test a key of its own, the tests
 * write values of various types and lengths into it, and the reader is asked either for one root
 * or for both in order. The last test carries such a value on through the locale provider into the
 * stored setting. Writing under the local machine root needs an elevated process.
 */
#include "core/src/platform/installer_language.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/src/app/app_providers.h"
#include "core/src/app/locale.h"
#include "core/src/platform/win32/wide_string.h"
#include "core/tests/fake_settings.h"
#include "toolkit/src/state/provider_container.h"

namespace korvel::platform {
namespace {

// Each test writes under a key of its own tool id and removes it afterwards, in both roots.
class InstallerLanguageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep runs going on at the same time out of each other's
    // keys.
    id = "dapplet-test-" + std::to_string(GetCurrentProcessId()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name();
    subKey = toWide("Software\\Korvel\\" + id);
  }
  void TearDown() override {
    // The results are ignored because a test may have written to only one root, or to neither.
    RegDeleteTreeW(HKEY_CURRENT_USER, subKey.c_str());
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, subKey.c_str());
  }

  void write(HKEY root, DWORD type, const void* data, DWORD bytes) {
    // RegSetKeyValueW creates the subkey when it is missing, so tests need no separate step to
    // make it.
    ASSERT_EQ(RegSetKeyValueW(root, subKey.c_str(), L"InstallerLanguage", type, data, bytes),
              ERROR_SUCCESS);
  }
  // A plain string value, stored with its terminator as installers do.
  void writeText(HKEY root, const std::wstring& text) {
    // The size is in bytes and counts the terminator: "de" is 3 code units, so 6 bytes.
    write(root, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  }

  std::string id;
  std::wstring subKey;
};

TEST_F(InstallerLanguageTest, LooksUnderTheCurrentUserThenTheLocalMachine) {
  EXPECT_EQ(readInstallerLanguage(id), std::nullopt) << "neither root has the key";

  writeText(HKEY_LOCAL_MACHINE, L" zh_CN\t");
  // The space and the tab around the value are trimmed, but its spelling is kept: the underscore
  // does not become a hyphen here.
  EXPECT_EQ(readInstallerLanguage(id), "zh_CN");
  EXPECT_EQ(_readRegistryValue(RegistryRoot::currentUser, id), std::nullopt);

  writeText(HKEY_CURRENT_USER, L"Russian");
  EXPECT_EQ(readInstallerLanguage(id), "Russian");
  EXPECT_EQ(_readRegistryValue(RegistryRoot::localMachine, id), "zh_CN");
}

TEST_F(InstallerLanguageTest, AnEmptyValueOfTheCurrentUserEndsTheSearch) {
  writeText(HKEY_LOCAL_MACHINE, L"German");
  writeText(HKEY_CURRENT_USER, L"");
  // An empty string is an answer, unlike nullopt, so "German" under the local machine is not
  // reached. Blanks alone give the same result after trimming.
  EXPECT_EQ(readInstallerLanguage(id), "");
  writeText(HKEY_CURRENT_USER, L"   ");
  EXPECT_EQ(readInstallerLanguage(id), "");
}

TEST_F(InstallerLanguageTest, SixtyThreeCodeUnitsFitAndSixtyFourDoNot) {
  writeText(HKEY_LOCAL_MACHINE, L"de");
  // With its terminator this makes 64 code units, or 128 bytes; one more letter makes 65 and is
  // refused as a whole, not cut short.
  const std::wstring fits(63, L'x');
  writeText(HKEY_CURRENT_USER, fits);
  EXPECT_EQ(_readRegistryValue(RegistryRoot::currentUser, id), std::string(63, 'x'));

  writeText(HKEY_CURRENT_USER, fits + L"x");
  EXPECT_EQ(_readRegistryValue(RegistryRoot::currentUser, id), std::nullopt);
  // Too long counts as not found, so the local machine is asked.
  EXPECT_EQ(readInstallerLanguage(id), "de");
}

TEST_F(InstallerLanguageTest, TakesStringsOnlyAndStopsAtTheFirstNul) {
  const DWORD number = 7;
  write(HKEY_CURRENT_USER, REG_DWORD, &number, sizeof number);
  EXPECT_EQ(_readRegistryValue(RegistryRoot::currentUser, id), std::nullopt);

  // With these flags the system expands an expandable string and hands it over as a plain one.
  SetEnvironmentVariableW(L"DAPPLET_TEST_LANGUAGE", L"sv-SE");
  const wchar_t expandable[] = L"%DAPPLET_TEST_LANGUAGE%";
  write(HKEY_CURRENT_USER, REG_EXPAND_SZ, expandable, sizeof expandable);
  EXPECT_EQ(_readRegistryValue(RegistryRoot::currentUser, id), "sv-SE");

  // The literal's own terminator follows the written one, giving the double NUL that ends a
  // REG_MULTI_SZ list.
  const wchar_t several[] = L"fr\0de\0";
  write(HKEY_CURRENT_USER, REG_MULTI_SZ, several, sizeof several);
  EXPECT_EQ(_readRegistryValue(RegistryRoot::currentUser, id), std::nullopt);

  const wchar_t two[] = L"ko\0ja";
  // sizeof stores all 6 code units, "ja" included, so it is the reader that stops after "ko".
  write(HKEY_CURRENT_USER, REG_SZ, two, sizeof two);
  EXPECT_EQ(_readRegistryValue(RegistryRoot::currentUser, id), "ko");
}

TEST_F(InstallerLanguageTest, ReadsAValueThatRegExeWrote) {
  // What an installer script does: the command-line tool, not the API.
  std::wstring command =
      L"reg.exe add \"HKCU\\" + subKey + L"\" /v InstallerLanguage /t REG_SZ /d \"pt-BR\" /f";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into the command line, so it gets the string's own mutable buffer and
  // not a literal.
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                             nullptr, nullptr, &startup, &process));
  ASSERT_EQ(WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0);
  // Starting from 1 means that a failed GetExitCodeProcess cannot pass for success.
  DWORD exitCode = 1;
  GetExitCodeProcess(process.hProcess, &exitCode);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  // Checked only after both handles are closed, since a failed ASSERT returns at once.
  ASSERT_EQ(exitCode, 0u);

  EXPECT_EQ(readInstallerLanguage(id), "pt-BR");
}

TEST_F(InstallerLanguageTest, DecidesTheLanguageOfAFirstStart) {
  writeText(HKEY_CURRENT_USER, L"Russian");
  // A null value removes the variable from this process, so one inherited from the surrounding
  // shell cannot affect the result.
  SetEnvironmentVariableW(L"KORVEL_LOCALE", nullptr);
  // The spec carries the fixture's id, which leads the locale provider to this test's registry
  // key.
  const AppSpec spec{id,          "Dapplet", "0.1.0", "Korvel", "https://korvel.example",
                     {1100, 760}, {680, 480}};
  auto settings = std::make_shared<testing::FakeSettings>();
  toolkit::ProviderContainer container({appSpecProvider.overrideWithValue(spec),
                                        settingsServiceProvider.overrideWithValue(settings)});
  EXPECT_EQ(container.read(korvelLocaleProvider), KorvelLocale::ru);
  // With no language stored, reading the provider also saves the choice, as the code "ru" and not
  // as the installer's word "Russian".
  EXPECT_EQ(settings->writesOf("locale"), std::vector<std::string>{"ru"});
}

}  // namespace
}  // namespace korvel::platform
