/*
 * Checks that a file mapped into memory shows exactly the bytes on disk, and that opening gives
 * nothing when there is no content to map. Each test works in a temporary folder that the fixture
 * creates before it and removes after it.
 */
#include "engine/src/base/file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace engine {
namespace {

// `u8string` yields `char8_t` text; copying it unit by unit gives the same UTF-8 bytes in a plain
// string on every platform.
std::string utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

class MappedFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _folder =
        std::filesystem::temp_directory_path() /
        ("mapped-file-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(_folder);
  }
  void TearDown() override {
    // With an error code, a failed removal does not throw out of the teardown.
    std::error_code ignored;
    std::filesystem::remove_all(_folder, ignored);
  }
  std::filesystem::path write(const std::u8string& name, const std::string& bytes) {
    std::filesystem::path path = _folder / std::filesystem::path(name);
    // The stream is a temporary, so it is flushed and closed before the path is returned. Binary
    // mode keeps newline bytes from being translated.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  std::filesystem::path _folder;
};

TEST_F(MappedFileTest, MapsTheWholeFileByItsUtf8Path) {
  // Font files live under names in any script; on Windows the path must go through the wide
  // functions to be found at all.
  const char raw[] = "\x00\x01glyf\xFF\x00 tail";
  // The explicit length keeps the zero bytes, one of them the very first, and drops only the
  // literal's terminator.
  const std::string bytes(raw, sizeof raw - 1);
  for (const std::u8string name : {u8"plain.ttf", u8"шрифт 字体.ttf"}) {
    const auto mapped = MappedFile::open(utf8(write(name, bytes)));
    ASSERT_TRUE(mapped) << utf8(name);
    ASSERT_EQ(mapped->size(), bytes.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(mapped->data()), mapped->size()), bytes);
  }
}

TEST_F(MappedFileTest, NothingForWhatCannotBeMapped) {
  const struct {
    const char* what;
    std::filesystem::path path;
  } cases[] = {
      {"a missing file", _folder / "missing.ttf"},
      {"an empty file", write(u8"empty.ttf", "")},
      {"a folder", _folder},
  };
  for (const auto& c : cases) EXPECT_FALSE(MappedFile::open(utf8(c.path))) << c.what;
}

}  // namespace
}  // namespace engine
