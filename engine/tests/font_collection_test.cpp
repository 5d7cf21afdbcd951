/*
 * Checks which font face is chosen for a family, weight, character, script and language. Most
 * tests share one collection built from the shipped data file and the installed fonts, so the
 * results depend on those fonts being present. A small font source stands in for a system with a
 * single family, and the last test exercises the weight choice alone on made-up faces.
 */
#include <gtest/gtest.h>

#include "engine/src/base/file.h"
#include "engine/src/text/font_collection.h"
#include "engine/src/text/indexed_font_source.h"

namespace engine {
namespace {

// `EXPECT` is used because `ASSERT` cannot return from a function with a result. After a failed
// load the tests go on with data that has a header and no entries.
EngineData loadData() {
  std::string error;
  std::optional<EngineData> d =
      EngineData::load(executableDirectory() + "/data/engine.dat", &error);
  EXPECT_TRUE(d) << error;
  return d.value_or(*EngineData::parse("engine-data 1\n", nullptr));
}

// Built on first use and shared by the tests. It is never deleted, so no destructor runs for it at
// exit.
FontCollection& systemFonts() {
  static FontCollection* fonts = new FontCollection(loadData());
  return *fonts;
}

// Accepts both kinds of separator, since paths differ between the platforms; a path without one is
// returned whole.
std::string fileName(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The tests run with the fonts of Debian's packages, on Linux through fontconfig and under
// Wine from the prefix's font folder: both must choose the same faces.
TEST(FontCollection, FamiliesAndWeights) {
  struct Case {
    std::string family;
    int weight;
    std::string file;
    bool synthetic;
  };
  // Weights 600 and 800 also land on the bold file without synthetic bold, because a real bold
  // face is there to serve them.
  const Case cases[] = {
      {"sans-serif", 400, "DejaVuSans.ttf", false},
      {"sans-serif", 600, "DejaVuSans-Bold.ttf", false},
      {"sans-serif", 700, "DejaVuSans-Bold.ttf", false},
      {"sans-serif", 800, "DejaVuSans-Bold.ttf", false},
      {"monospace", 400, "DejaVuSansMono.ttf", false},
      {"monospace", 700, "DejaVuSansMono-Bold.ttf", false},
      {"No Such Family 12345", 400, "DejaVuSans.ttf", false},  // unknown falls back
  };
  for (const Case& c : cases) {
    std::shared_ptr<Font> font = systemFonts().primaryFont(c.family, c.weight);
    ASSERT_TRUE(font) << c.family;
    EXPECT_EQ(fileName(font->info().path), c.file) << c.family << " " << c.weight;
    EXPECT_EQ(font->syntheticBold(), c.synthetic);
  }
}

TEST(FontCollection, ScriptAndLanguageChooseTheFallback) {
  struct Case {
    char32_t cp;
    Script script;
    std::string language;
    std::string family;
  };
  // The same Han character goes to a different family for Chinese and for Japanese. The hiragana
  // case has no language, so its script alone must lead to the Japanese family.
  const Case cases[] = {
      {U'a', Script::kLatin, "en", "DejaVu Sans"},
      {U'щ', Script::kCyrillic, "ru", "DejaVu Sans"},
      {U'ı', Script::kLatin, "tr", "DejaVu Sans"},
      {U'取', Script::kHan, "zh", "Noto Sans CJK SC"},
      {U'取', Script::kHan, "ja", "Noto Sans CJK JP"},
      {U'취', Script::kHangul, "ko", "Noto Sans CJK KR"},
      {U'す', Script::kHiragana, "", "Noto Sans CJK JP"},
      {U'，', Script::kHan, "zh-CN", "Noto Sans CJK SC"},
  };
  for (const Case& c : cases) {
    std::shared_ptr<Font> font =
        systemFonts().fontFor(c.cp, "sans-serif", 400, c.script, c.language);
    ASSERT_TRUE(font) << static_cast<uint32_t>(c.cp);
    EXPECT_EQ(font->info().family, c.family) << static_cast<uint32_t>(c.cp) << " " << c.language;
    EXPECT_TRUE(font->hasGlyph(c.cp));
  }
  std::shared_ptr<Font> bold = systemFonts().fontFor(U'取', "sans-serif", 700, Script::kHan, "zh");
  ASSERT_TRUE(bold);
  // A fallback face must follow the requested weight as well, not just the primary one.
  EXPECT_GE(bold->info().weight, 700);
}

// Only one family installed: characters it lacks have no font, and nothing breaks.
class OneFamilySource final : public FontSource {
 public:
  explicit OneFamilySource(FontFaceInfo face) : _face(std::move(face)) {}
  std::optional<FontFaceInfo> match(const std::string& family, int) override {
    // Answers to the generic name and to its own family, whatever the weight, so a bold request
    // gets the regular face back.
    if (family == "sans-serif" || family == _face.family) return _face;
    return std::nullopt;
  }
  std::optional<FontFaceInfo> matchCodepoint(char32_t, int, const std::string&) override {
    return std::nullopt;
  }

 private:
  FontFaceInfo _face;
};

TEST(FontCollection, MissingFallbackGivesNoFont) {
  // A face that really exists is borrowed, so that the collection under test can open its file.
  std::shared_ptr<Font> dejaVu = systemFonts().primaryFont("sans-serif", 400);
  ASSERT_TRUE(dejaVu);
  FontCollection fonts(loadData(), std::make_unique<OneFamilySource>(dejaVu->info()));
  EXPECT_TRUE(fonts.fontFor(U'a', "sans-serif", 400, Script::kLatin, ""));
  // Neither the families listed in the data nor the lookup by character finds a face here, so the
  // result is null.
  EXPECT_FALSE(fonts.fontFor(U'取', "sans-serif", 400, Script::kHan, "zh"));
  // A bold request with only a regular face thickens it.
  std::shared_ptr<Font> bold = fonts.primaryFont("sans-serif", 700);
  ASSERT_TRUE(bold);
  EXPECT_TRUE(bold->syntheticBold());
}

TEST(FontCollection, UnreadableFontFilesAreSkipped) {
  // This file exists but holds no font; the next path does not exist at all. Both must give null.
  FontFaceInfo bogus{executableDirectory() + "/data/engine.dat", 0, "Bogus", 400};
  EXPECT_FALSE(Font::open(std::make_shared<FreeTypeLibrary>(), bogus, false));
  FontFaceInfo missing{executableDirectory() + "/no-such-font.ttf", 0, "Bogus", 400};
  EXPECT_FALSE(Font::open(std::make_shared<FreeTypeLibrary>(), missing, false));
  FreeTypeLibrary library;
  EXPECT_TRUE(Font::describeFile(library, bogus.path).empty());
}

TEST(FontCollection, WeightMatchingFollowsStyleSheets) {
  auto face = [](int weight, bool italic = false, int stretch = 5) {
    return FontFaceInfo{"", 0, "F", weight, italic, stretch};
  };
  // The last two are decoys of weight 400, one italic and one with another stretch. They must lose
  // to the plain face of the same weight.
  std::vector<FontFaceInfo> faces{face(300), face(400), face(700), face(400, true),
                                  face(400, false, 3)};
  struct Case {
    int want;
    int expected;
  };
  // 500 goes down to 400 and 600 goes up to 700. Below the lightest face, as with 100 and 200, the
  // answer is 300.
  const Case cases[] = {{400, 400}, {500, 400}, {600, 700}, {800, 700},
                        {300, 300}, {200, 300}, {100, 300}};
  for (const Case& c : cases) {
    int i = nearestWeight(faces, c.want);
    ASSERT_GE(i, 0);
    EXPECT_EQ(faces[i].weight, c.expected) << c.want;
    EXPECT_FALSE(faces[i].italic);
    EXPECT_EQ(faces[i].stretch, 5);
  }
  // With no faces there is no index to return, so callers must check for -1 before using the
  // result.
  EXPECT_EQ(nearestWeight({}, 400), -1);
}

}  // namespace
}  // namespace engine
