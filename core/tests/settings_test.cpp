/*
 * Runs the JSON settings store against real files in a temporary folder and compares what lands on
 * disk byte for byte. A change is visible in memory at once, while its write runs on an I/O runner
 * and hands its outcome back through the UI runner, so the tests settle a write before they look
 * at its result or its file. The cases cover key order, write order, damaged and oversized files,
 * folders that cannot be used, failed writes, and stores destroyed with writes still queued.
 */
#include "core/src/services/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "core/tests/settings_loop.h"
#include "core/tests/temp_folder.h"

namespace korvel {
namespace {

namespace fs = std::filesystem;
using testing::readBytes;
using testing::TempFolder;
using testing::writeBytes;

// Stores opened in a test body are locals there, so they are gone before the fixture removes the
// folder and lets go of the UI runner.
class SettingsTest : public ::testing::Test, protected testing::SettingsLoop {
 protected:
  std::unique_ptr<JsonSettingsService> open(const std::string& folder) {
    return std::make_unique<JsonSettingsService>(folder, ui);
  }
  std::unique_ptr<JsonSettingsService> open() { return open(dir.str()); }

  std::string settingsText() const { return readBytes(dir.path() / "settings.json"); }

  TempFolder dir;
};

TEST_F(SettingsTest, CreatesAMissingFolderAndWritesNothingUntilTheFirstChange) {
  // Three levels are missing here, and opening the store has to make them all.
  const std::string folder = TempFolder::text(dir.path() / "a" / "b" / "dapplet");
  auto store = open(folder);
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_FALSE(fs::exists(fs::path(folder) / "settings.json"));
  EXPECT_FALSE(store->getString("locale"));
  EXPECT_FALSE(store->loadError());

  auto done = store->setString("locale", "de");
  EXPECT_EQ(store->getString("locale"), "de");  // in memory at once
  settle(done);
  EXPECT_FALSE(done.failed());
  EXPECT_EQ(readBytes(fs::path(folder) / "settings.json"), "{\n  \"locale\": \"de\"\n}");
}

TEST_F(SettingsTest, KeepsKeysInPlaceAndWritesOtherValuesBackUnchanged) {
  writeBytes(dir.path() / "settings.json",
             "{\"themeMode\": 1, \"locale\": \"fr\", \"extra\": {\"n\": [1, 2.5, null, true]}, "
             "\"pick.history\": \"[]\"}");
  auto store = open();
  EXPECT_FALSE(store->getString("themeMode")) << "a number is not a text";
  EXPECT_FALSE(store->getString("extra"));
  EXPECT_EQ(store->getString("locale"), "fr");

  store->setString("locale", "ja");
  auto done = store->setString("pick.history", "[\"#FF0000\",\"#00FF00\"]");
  // This change comes after the one that is settled below, so `done` says nothing about it. Its
  // key and value hold characters that JSON must escape, next to an é that stays as it is.
  store->setString("new\tkey", "back\\slash \"quoted\" \x01 é");
  settle(done);
  // The condition is never true, so the loop runs for the full 200 ms and gives the last write
  // time to reach the file.
  ui->runUntil([&] { return false; }, std::chrono::milliseconds(200));

  EXPECT_EQ(settingsText(),
            "{\n"
            "  \"themeMode\": 1,\n"
            "  \"locale\": \"ja\",\n"
            "  \"extra\": {\n"
            "    \"n\": [\n"
            "      1,\n"
            "      2.5,\n"
            "      null,\n"
            "      true\n"
            "    ]\n"
            "  },\n"
            "  \"pick.history\": \"[\\\"#FF0000\\\",\\\"#00FF00\\\"]\",\n"
            "  \"new\\tkey\": \"back\\\\slash \\\"quoted\\\" \\u0001 é\"\n"
            "}");
}

TEST_F(SettingsTest, WritesInCallOrderAndTheLastWriteHoldsEveryChange) {
  auto store = open();
  std::vector<toolkit::Completion> writes;
  for (int i = 0; i < 20; ++i)
    writes.push_back(store->setString("k" + std::to_string(i % 3), std::to_string(i)));
  std::vector<int> order;
  for (int i = 0; i < 20; ++i) writes[i].then([&order, i](const auto&) { order.push_back(i); });
  // Settling the last write is enough only because outcomes arrive in call order: by then all 20
  // callbacks must have run, and the loop below reads order[0] to order[19].
  settle(writes.back());
  for (int i = 0; i < 20; ++i) EXPECT_EQ(order[i], i);
  // The keys take turns by i % 3, so k0 was last set at 18, k1 at 19 and k2 at 17.
  EXPECT_EQ(settingsText(), "{\n  \"k0\": \"18\",\n  \"k1\": \"19\",\n  \"k2\": \"17\"\n}");
  EXPECT_FALSE(fs::exists(dir.path() / "settings.json.tmp"));
}

// A pick's change only hands the write over: reading the loaded file's keys, encoding and writing
// are the write job's, on the store's I/O runner, however large the file. With that runner held,
// the change returns with the file untouched; the write happens when the runner runs.
TEST_F(SettingsTest, AChangeLeavesTheWriteToTheIoRunner) {
  std::string bytes = "{";
  for (int i = 0; i < 100000; ++i) bytes += "\"k" + std::to_string(i) + "\": \"v\",";
  bytes += "\"locale\": \"fr\"}";
  writeBytes(dir.path() / "settings.json", bytes);
  auto io = std::make_shared<toolkit::ManualTaskRunner>();
  // With a runner of the test's own in place of the default one, no write can happen until the
  // test runs it.
  JsonSettingsService store(dir.str(), ui, io);

  auto done = store.setString("pick.history", "[\"#3A7BD5\"]");
  EXPECT_EQ(store.getString("pick.history"), "[\"#3A7BD5\"]");
  EXPECT_EQ(ui->runPending(), 0) << "nothing for the UI thread until the write is done";
  EXPECT_FALSE(done.isDone());
  EXPECT_EQ(settingsText(), bytes);
  EXPECT_FALSE(fs::exists(dir.path() / "settings.json.tmp"));

  // Exactly one job was queued: the whole write is a single task.
  EXPECT_EQ(io->runPending(), 1);
  settle(done);
  EXPECT_FALSE(done.failed()) << done.error().value_or("");
  const std::string text = settingsText();
  EXPECT_TRUE(text.ends_with("\"locale\": \"fr\",\n  \"pick.history\": \"[\\\"#3A7BD5\\\"]\"\n}"))
      << text.substr(text.size() - std::min<size_t>(text.size(), 80));
}

TEST_F(SettingsTest, OverwritesALeftoverTemporaryFile) {
  // The leftover is far longer than the new text, so writing over it without truncating would
  // leave a tail of x's in the settings.
  writeBytes(dir.path() / "settings.json.tmp", std::string(10000, 'x'));
  auto store = open();
  auto done = store->setString("locale", "ko");
  settle(done);
  EXPECT_FALSE(done.failed());
  EXPECT_EQ(settingsText(), "{\n  \"locale\": \"ko\"\n}");
  EXPECT_FALSE(fs::exists(dir.path() / "settings.json.tmp"));
}

struct DamagedFile {
  const char* name;
  // A std::string, not a char pointer, because some cases hold zero bytes. Those are built with an
  // explicit length, 8 and 5, or they would end at the first zero.
  std::string bytes;
};

std::string deeplyNested(int levels) {
  // deeplyNested(2) is {"a":[[]]}. The brackets always match, so it is the depth and not the
  // syntax that has to be refused.
  return "{\"a\":" + std::string(levels, '[') + std::string(levels, ']') + "}";
}

TEST_F(SettingsTest, DamagedFilesLoadEmptyAndAreKeptBesideTheNewOne) {
  const DamagedFile cases[] = {
      {"stray comma", "{\"locale\": \"de\",}"},
      {"truncated", "{\"locale\": \"d"},
      {"not UTF-8", "{\"locale\": \"\xff\xfe\"}"},
      {"UTF-16", std::string("\xff\xfe{\0\"\0}\0", 8)},
      {"an array", "[\"locale\", \"de\"]"},
      {"a text", "\"de\""},
      {"empty", ""},
      {"nested 100000 deep", deeplyNested(100000)},
      {"binary", std::string("\0\x01\x02{}", 5)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    writeBytes(folder.path() / "settings.json", c.bytes);
    ::testing::internal::CaptureStderr();
    auto store = std::make_unique<JsonSettingsService>(folder.str(), ui);
    // One line of readable text, whatever bytes the parser stopped at.
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    // Lets no control character through but the newline, nor the bytes C0, C1 and F8 to FF, which
    // never occur in UTF-8. The parser's message may quote the bad input, so it has to be cleaned
    // before it is printed.
    EXPECT_TRUE(std::all_of(said.begin(), said.end(), [](char ch) {
      return ch == '\n' ||
             (static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7F &&
              static_cast<unsigned char>(ch) < 0xF8 && static_cast<unsigned char>(ch) != 0xC0 &&
              static_cast<unsigned char>(ch) != 0xC1);
    })) << said;
    EXPECT_EQ(said.find('\xff'), std::string::npos);
    EXPECT_FALSE(store->getString("locale"));
    EXPECT_TRUE(store->loadError());
    EXPECT_EQ(readBytes(folder.path() / "settings.json"), c.bytes) << "untouched until a write";

    auto done = store->setString("themeMode", "dark");
    settle(done);
    EXPECT_FALSE(done.failed()) << done.error().value_or("");
    // The damaged file is moved aside by the first write, not by the load.
    EXPECT_EQ(readBytes(folder.path() / "settings.json.bad"), c.bytes);
    EXPECT_EQ(readBytes(folder.path() / "settings.json"), "{\n  \"themeMode\": \"dark\"\n}");

    // Only the file that could not be loaded is kept: later writes leave the copy alone.
    settle(store->setString("themeMode", "light"));
    EXPECT_EQ(readBytes(folder.path() / "settings.json.bad"), c.bytes);
    EXPECT_FALSE(fs::exists(folder.path() / "settings.json.bad.1"));
  }
}

TEST_F(SettingsTest, AFileOverTheLimitIsSetAsideLikeADamagedOne) {
  // 100 MB: one long text value, far over what settings ever need.
  std::string bytes = "{\"locale\": \"en\", \"blob\": \"" + std::string(100 << 20, 'z') + "\"}";
  writeBytes(dir.path() / "settings.json", bytes);
  // The size is noted before the 100 MB buffer is given up; from here on the file is recognised by
  // its size alone.
  const size_t size = bytes.size();
  bytes.clear();
  bytes.shrink_to_fit();
  ::testing::internal::CaptureStderr();
  auto store = open();
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("settings: cannot load"), std::string::npos) << said;
  EXPECT_FALSE(store->getString("locale"));
  EXPECT_TRUE(store->loadError());
  EXPECT_EQ(fs::file_size(dir.path() / "settings.json"), size) << "untouched until a write";
  auto done = store->setString("locale", "de");
  settle(done);
  EXPECT_FALSE(done.failed()) << done.error().value_or("");
  EXPECT_EQ(fs::file_size(dir.path() / "settings.json.bad"), size);
  EXPECT_EQ(settingsText(), "{\n  \"locale\": \"de\"\n}");
}

TEST_F(SettingsTest, ManyKeysLoadWholeAndKeepTheirOrderOnRewrite) {
  // Keys in an order that is neither sorted nor hashed, one of them given twice: the first place
  // and the last value count, as for any JSON object read in order.
  constexpr int kKeys = 200000;
  std::string bytes = "{";
  for (int i = 0; i < kKeys; ++i) {
    // 7919 shares no factor with 200000, so each number from 0 to 199999 comes up exactly once: 0,
    // 7919, 15838 and so on. The largest product, 199999 * 7919, is about 1.58 billion and still
    // fits an int.
    const int n = (i * 7919) % kKeys;
    bytes += "\"k" + std::to_string(n) + "\": \"" + std::to_string(i) + "\",";
  }
  bytes += "\"k0\": \"again\", \"nested\": {\"b\": 1, \"a\": 2, \"b\": 3}}";
  writeBytes(dir.path() / "settings.json", bytes);
  auto store = open();
  ASSERT_FALSE(store->loadError()) << *store->loadError();
  EXPECT_EQ(store->getString("k0"), "again");
  // k7919 was the second key written, at i = 1, and the value is i.
  EXPECT_EQ(store->getString("k7919"), "1");
  settle(store->setString("k7919", "changed"));

  const std::string text = settingsText();
  // The repeated k0 counts once, and "nested" adds one to the 200000.
  EXPECT_EQ(nlohmann::json::parse(text).size(), size_t{kKeys} + 1);
  // The first two keys of the file first, the nested object last, as they came.
  EXPECT_TRUE(text.starts_with("{\n  \"k0\": \"again\",\n  \"k7919\": \"changed\",\n  \"k"));
  // The same rule holds inside the nested object: "b" keeps its first place and takes its last
  // value, 3.
  const std::string tail = "\"nested\": {\n    \"b\": 3,\n    \"a\": 2\n  }\n}";
  EXPECT_TRUE(text.ends_with(tail));
}

TEST_F(SettingsTest, EveryDamagedFileIsKeptUnderANameOfItsOwn) {
  for (int round = 0; round < 3; ++round) {
    // Replaces the good file that the previous round saved, so each round's store finds damage
    // again.
    writeBytes(dir.path() / "settings.json", "damaged " + std::to_string(round));
    auto store = open();
    EXPECT_TRUE(store->loadError());
    settle(store->setString("locale", "de"));
  }
  EXPECT_EQ(readBytes(dir.path() / "settings.json.bad"), "damaged 0");
  EXPECT_EQ(readBytes(dir.path() / "settings.json.bad.1"), "damaged 1");
  EXPECT_EQ(readBytes(dir.path() / "settings.json.bad.2"), "damaged 2");
  EXPECT_EQ(settingsText(), "{\n  \"locale\": \"de\"\n}");
}

TEST_F(SettingsTest, AStoreToldToStayInMemoryNeitherReadsNorWrites) {
  writeBytes(dir.path() / "settings.json", "{\"locale\": \"fr\"}");
  JsonSettingsService::Options options;
  options.memoryOnly = "the folder is not private";
  JsonSettingsService store(dir.str(), ui, nullptr, options);
  EXPECT_FALSE(store.getString("locale"));
  auto done = store.setString("locale", "de");
  // No settling here: in this mode the outcome is already there when setString returns.
  EXPECT_TRUE(done.failed());
  EXPECT_EQ(store.getString("locale"), "de");
  EXPECT_EQ(settingsText(), "{\"locale\": \"fr\"}");
}

TEST_F(SettingsTest, AnUnusableFolderKeepsValuesInMemoryAndReportsEveryWrite) {
  // A file where the folder should be: no user, root included, can write below it.
  writeBytes(dir.path() / "occupied", "");
  auto store = open(dir / "occupied");
  auto first = store->setString("locale", "sv");
  auto second = store->setString("locale", "pl");
  settle(second);
  // Only the second write was settled, so this also checks that the first one's failure was
  // delivered before it.
  EXPECT_TRUE(first.failed());
  EXPECT_TRUE(second.failed());
  EXPECT_FALSE(second.error()->empty());
  EXPECT_EQ(store->getString("locale"), "pl");
}

TEST_F(SettingsTest, AFailedWriteIsReportedAndTheNextOnePersistsTheValue) {
  auto store = open();
  // The temporary file cannot be created while a folder stands in its place.
  fs::create_directory(dir.path() / "settings.json.tmp");
  auto failed = store->setString("locale", "it");
  settle(failed);
  EXPECT_TRUE(failed.failed());
  EXPECT_FALSE(fs::exists(dir.path() / "settings.json"));
  EXPECT_EQ(store->getString("locale"), "it");

  fs::remove(dir.path() / "settings.json.tmp");
  auto next = store->setString("themeMode", "dark");
  settle(next);
  EXPECT_FALSE(next.failed());
  // A write holds all current values and not just the changed key, so the locale whose own write
  // failed reaches the file with this one.
  EXPECT_EQ(settingsText(), "{\n  \"locale\": \"it\",\n  \"themeMode\": \"dark\"\n}");
}

TEST_F(SettingsTest, ChangesStillQueuedAtExitAreWritten) {
  {
    auto store = open();
    for (int i = 0; i < 5; ++i) store->setString("n", std::to_string(i));
    // No outcome is ever handed back: the UI loop has already stopped.
  }
  // The file is read right after the store is gone, so its destructor has to wait until the queued
  // writes are done.
  EXPECT_EQ(settingsText(), "{\n  \"n\": \"4\"\n}");
}

TEST_F(SettingsTest, AStoreDestroyedRightAfterAWriteNeverEndsItsWorkerFromThatWorker) {
  // The worker lets go of the store's state just after reporting the job finished; if that were
  // the last hold on the worker itself, the worker would join itself (std::terminate).
  // Without the mend this ended the process within a few dozen rounds.
  for (int i = 0; i < 200; ++i) {
    auto store = open();
    // The outcome is not waited for, so the store is destroyed while its write may still be queued
    // or just finishing. Repeating this 200 times gives the narrow moment many chances to occur.
    store->setString("n", std::to_string(i));
  }
  EXPECT_EQ(settingsText(), "{\n  \"n\": \"199\"\n}");
}

TEST_F(SettingsTest, SettingsSurviveARestart) {
  {
    auto store = open();
    store->setString("locale", "tr");
    settle(store->setString("pick.history", "[\"#123456\"]"));
  }
  // The first store is already destroyed, so these values can only come from the file.
  auto again = open();
  EXPECT_EQ(again->getString("locale"), "tr");
  EXPECT_EQ(again->getString("pick.history"), "[\"#123456\"]");
  EXPECT_FALSE(again->loadError());
}

}  // namespace
}  // namespace korvel
