/*
 * Compares two font collections built on the same engine data: one with its default source, one
 * with an index over a given list of files. Both are asked for primary fonts by family and weight,
 * then for fonts covering single characters, and must name the same file and face each time.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/src/base/file.h"
#include "engine/src/text/font_collection.h"
#include "engine/src/text/indexed_font_source.h"

namespace engine {
namespace {

std::vector<std::string> debianFontFiles() {
  std::vector<std::string> out;
  // Both folders must exist, since directory_iterator throws when it cannot open one.
  for (const char* dir : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/opentype/noto"}) {
    for (const auto& entry : std::filesystem::directory_iterator(dir)) out.push_back(entry.path());
  }
  // Directory order is unspecified; sorting gives the index the same input on each run.
  std::sort(out.begin(), out.end());
  return out;
}

// The Windows build finds fonts by indexing the font folder itself. Given Debian's font files,
// it must choose the faces that fontconfig chooses, or the two builds would draw different text.
TEST(IndexedFontSource, ChoosesWhatFontconfigChooses) {
  std::string error;
  std::optional<EngineData> data =
      EngineData::load(executableDirectory() + "/data/engine.dat", &error);
  ASSERT_TRUE(data) << error;
  FontCollection system(*data);
  FontCollection indexed(*data, std::make_unique<IndexedFontSource>(*data, &debianFontFiles));
  for (const char* family : {"sans-serif", "monospace", "DejaVu Sans", "Noto Sans CJK JP"}) {
    for (int weight : {400, 600, 700, 800}) {
      std::shared_ptr<Font> a = system.primaryFont(family, weight);
      std::shared_ptr<Font> b = indexed.primaryFont(family, weight);
      ASSERT_TRUE(a && b) << family;
      EXPECT_EQ(a->info().path, b->info().path) << family << " " << weight;
      // One font file can hold several faces, so equal paths alone do not prove the same choice.
      EXPECT_EQ(a->info().index, b->info().index) << family << " " << weight;
    }
  }
  struct Case {
    char32_t cp;
    Script script;
    const char* language;
  };
  // The first two cases differ only in language, so a source that ignored it could not follow a
  // choice that depends on it.
  for (Case c : {Case{U'取', Script::kHan, "zh"}, Case{U'取', Script::kHan, "ja"},
                 Case{U'한', Script::kHangul, "ko"}, Case{U'ー', Script::kKatakana, "ja"},
                 Case{U'。', Script::kHan, "zh"}}) {
    for (int weight : {400, 700}) {
      std::shared_ptr<Font> a = system.fontFor(c.cp, "sans-serif", weight, c.script, c.language);
      std::shared_ptr<Font> b = indexed.fontFor(c.cp, "sans-serif", weight, c.script, c.language);
      ASSERT_TRUE(a && b);
      EXPECT_EQ(a->info().path, b->info().path) << c.language;
      EXPECT_EQ(a->info().index, b->info().index) << c.language;
    }
  }
}

}  // namespace
}  // namespace engine
