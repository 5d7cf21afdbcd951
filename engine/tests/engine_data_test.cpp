/*
 * Checks the parser for the text file that maps family names and scripts to lists of fonts.
 * Parsing gives either complete data or nothing with an error text, and looking up an absent key
 * gives an empty list. The last test loads the real file from the data folder beside the
 * executable.
 */
#include <gtest/gtest.h>

#include "engine/src/base/file.h"
#include "engine/src/data/engine_data.h"

namespace engine {
namespace {

TEST(EngineData, ParsesFamiliesAndFallbacks) {
  std::string error;
  // The sample mixes full-line and trailing comments, blank lines and a CRLF ending, none of which
  // may end up in a name.
  std::optional<EngineData> d = EngineData::parse(
      "# comment\nengine-data 1\n\nfamily sans-serif: A Sans, B Sans  # tail\n"
      "fallback Hani-ja: C Gothic\r\nfallback any: D\n",
      &error);
  ASSERT_TRUE(d) << error;
  EXPECT_EQ(d->familyList("sans-serif"), (std::vector<std::string>{"A Sans", "B Sans"}));
  EXPECT_EQ(d->fallbackList("Hani-ja"), (std::vector<std::string>{"C Gothic"}));
  // The `any` list is not substituted for a missing key; a caller has to ask for it by name.
  EXPECT_TRUE(d->fallbackList("Hang").empty());
  EXPECT_TRUE(d->familyList("serif").empty());
}

TEST(EngineData, RejectsDamagedFiles) {
  // In order: no content, no header, another format number, a missing header, an unknown keyword,
  // no colon, an empty list item, an empty name and a repeated key.
  const char* bad[] = {
      "",
      "# only a comment\n",
      "engine-data 2\n",
      "family sans-serif: A\n",  // no header
      "engine-data 1\nfamilies sans-serif: A\n",
      "engine-data 1\nfamily sans-serif A\n",
      "engine-data 1\nfamily sans-serif: A,, B\n",
      "engine-data 1\nfamily : A\n",
      "engine-data 1\nfallback any: A\nfallback any: B\n",
  };
  for (const char* text : bad) {
    std::string error;
    EXPECT_FALSE(EngineData::parse(text, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(EngineData, ShippedFileLoadsAndMissingFileFails) {
  std::string error;
  std::optional<EngineData> d =
      EngineData::load(executableDirectory() + "/data/engine.dat", &error);
  ASSERT_TRUE(d) << error;
  EXPECT_FALSE(d->familyList("sans-serif").empty());
  EXPECT_FALSE(d->familyList("monospace").empty());
  for (const char* key :
       {"Latn", "Cyrl", "Hani", "Hani-ja", "Hani-ko", "Hira", "Kana", "Hang", "any"}) {
    EXPECT_FALSE(d->fallbackList(key).empty()) << key;
  }
  EXPECT_FALSE(EngineData::load(executableDirectory() + "/data/no-such-file.dat", &error));
  // The error must name the file that could not be loaded.
  EXPECT_NE(error.find("no-such-file.dat"), std::string::npos);
}

}  // namespace
}  // namespace engine
