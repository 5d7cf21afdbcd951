/*
 * Finds fonts through fontconfig, using a configuration that each source object loads and releases
 * itself. Both queries build a pattern, let fontconfig complete it from its rules and defaults,
 * and copy the chosen result into a FontFaceInfo before the pattern or set that owns the strings
 * is destroyed. If the configuration could not be loaded, both find nothing.
 */
#include <fontconfig/fontconfig.h>

#include <strings.h>
#include <cstring>

#include "engine/src/data/engine_data.h"
#include "engine/src/text/font_source.h"

namespace engine {

namespace {

// Names for which fontconfig's own choice is accepted, whatever family it turns out to be.
bool isGeneric(const std::string& family) {
  return family == "sans-serif" || family == "serif" || family == "monospace" ||
         family == "system-ui";
}

class FontconfigFontSource final : public FontSource {
 public:
  FontconfigFontSource() : _config(FcInitLoadConfigAndFonts()) {}
  ~FontconfigFontSource() override {
    if (_config) FcConfigDestroy(_config);
  }
  // A copy would destroy the same configuration a second time.
  FontconfigFontSource(const FontconfigFontSource&) = delete;
  FontconfigFontSource& operator=(const FontconfigFontSource&) = delete;

  std::optional<FontFaceInfo> match(const std::string& family, int weight) override {
    if (!_config) return std::nullopt;
    // Our "system-ui" is the desktop's sans-serif.
    std::string name = family == "system-ui" ? "sans-serif" : family;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    _addCommon(pattern, weight);
    // Substitution edits the pattern in place, so it has to come before the match.
    FcConfigSubstitute(_config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* found = FcFontMatch(_config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!found) return std::nullopt;
    std::optional<FontFaceInfo> info = _describe(found);
    // fontconfig always answers with something; a named family must really be that family.
    if (info && !isGeneric(family) && !_hasFamily(found, family)) info.reset();
    // The family check above still reads this pattern, so it is released last.
    FcPatternDestroy(found);
    return info;
  }

  std::optional<FontFaceInfo> matchCodepoint(char32_t cp, int weight,
                                             const std::string& language) override {
    if (!_config) return std::nullopt;
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* chars = FcCharSetCreate();
    FcCharSetAddChar(chars, cp);
    FcPatternAddCharSet(pattern, FC_CHARSET, chars);
    // The pattern holds its own reference to the set, so ours can go.
    FcCharSetDestroy(chars);
    if (!language.empty()) {
      FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(language.c_str()));
    }
    _addCommon(pattern, weight);
    FcConfigSubstitute(_config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    // Trimming drops fonts that add no characters to those before them, which cannot remove the
    // first font that has cp.
    FcFontSet* set = FcFontSort(_config, pattern, FcTrue, nullptr, &result);
    FcPatternDestroy(pattern);
    std::optional<FontFaceInfo> info;
    // The character set in the pattern is a preference and not a filter, so each candidate is
    // checked for cp; the best-sorted one that has it wins.
    for (int i = 0; set && i < set->nfont && !info; ++i) {
      FcCharSet* has = nullptr;
      if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &has) == FcResultMatch &&
          FcCharSetHasChar(has, cp)) {
        info = _describe(set->fonts[i]);
      }
    }
    if (set) FcFontSetDestroy(set);
    return info;
  }

 private:
  static void _addCommon(FcPattern* pattern, int weight) {
    // fontconfig counts weights on its own scale: 400 becomes 80 and 700 becomes 200.
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  }

  static bool _hasFamily(FcPattern* p, const std::string& family) {
    FcChar8* name = nullptr;
    // A font can list several family names, for instance in different languages, so the loop runs
    // until there is no further one.
    for (int i = 0; FcPatternGetString(p, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
      if (strcasecmp(reinterpret_cast<const char*>(name), family.c_str()) == 0) return true;
    }
    return false;
  }

  static std::optional<FontFaceInfo> _describe(FcPattern* p) {
    FcChar8* file = nullptr;
    // Without a file there is nothing to open; the other properties are optional and keep their
    // defaults, such as weight 400.
    if (FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
    FontFaceInfo info;
    info.path = reinterpret_cast<const char*>(file);
    int index = 0;
    if (FcPatternGetInteger(p, FC_INDEX, 0, &index) == FcResultMatch) info.index = index;
    FcChar8* family = nullptr;
    if (FcPatternGetString(p, FC_FAMILY, 0, &family) == FcResultMatch) {
      info.family = reinterpret_cast<const char*>(family);
    }
    int weight = 0;
    if (FcPatternGetInteger(p, FC_WEIGHT, 0, &weight) == FcResultMatch) {
      info.weight = FcWeightToOpenType(weight);
    }
    int slant = 0;
    // Roman is 0, so both italic and oblique count as italic.
    if (FcPatternGetInteger(p, FC_SLANT, 0, &slant) == FcResultMatch) info.italic = slant != 0;
    return info;
  }

  FcConfig* _config;
};

}  // namespace

std::unique_ptr<FontSource> createSystemFontSource(const EngineData&) {
  return std::make_unique<FontconfigFontSource>();
}

}  // namespace engine
