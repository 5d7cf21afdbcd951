/*
 * Chooses a font for a character and remembers each outcome. A family name goes through the source
 * to a face description, and _open turns that into a Font shared by all requests that reach the
 * same face. fontFor tries the primary font, then the fallback lists, then the source's own search
 * by character. Null results are stored too, so a failed lookup is not repeated.
 */
#include "engine/src/text/font_collection.h"

namespace engine {

namespace {

// "zh-Hans-CN" -> "zh"
std::string primaryLanguage(const std::string& tag) {
  std::string out;
  for (char c : tag) {
    if (c == '-' || c == '_') break;
    out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return out;
}

}  // namespace

FontCollection::FontCollection(const EngineData& data)
    : FontCollection(data, createSystemFontSource(data)) {}

FontCollection::FontCollection(const EngineData& data, std::unique_ptr<FontSource> source)
    : _data(data), _source(std::move(source)), _library(std::make_shared<FreeTypeLibrary>()) {}

FontCollection::~FontCollection() = default;

std::shared_ptr<Font> FontCollection::_open(const FontFaceInfo& info, int requestedWeight) {
  // A bold request that only finds a regular face gets thickened outlines.
  bool synthetic = requestedWeight >= 600 && info.weight < 600;
  // The weight itself is not in the key, only whether outlines are thickened: requests for 400 and
  // 500 that match one regular face share a Font, while 700 gets a second, thickened one.
  auto key = std::make_tuple(info.path, info.index, synthetic);
  auto it = _fonts.find(key);
  if (it != _fonts.end()) return it->second;
  std::shared_ptr<Font> font = Font::open(_library, info, synthetic);
  _fonts.emplace(key, font);
  return font;
}

std::shared_ptr<Font> FontCollection::_familyFont(const std::string& family, int weight) {
  auto key = std::make_pair(family, weight);
  auto it = _families.find(key);
  if (it != _families.end()) return it->second;
  std::shared_ptr<Font> font;
  if (std::optional<FontFaceInfo> info = _source->match(family, weight))
    font = _open(*info, weight);
  _families.emplace(key, font);
  return font;
}

std::shared_ptr<Font> FontCollection::primaryFont(const std::string& family, int weight) {
  if (std::shared_ptr<Font> font = _familyFont(family, weight)) return font;
  if (family != "sans-serif") return _familyFont("sans-serif", weight);
  return nullptr;
}

std::shared_ptr<Font> FontCollection::fontFor(char32_t cp, const std::string& family, int weight,
                                              Script script, const std::string& language) {
  std::string lang = primaryLanguage(language);
  // Only the primary language counts, so "zh-CN" and "ZH_TW" share an entry unless the script
  // differs.
  auto key = std::make_tuple(cp, family, weight, script, lang);
  auto it = _choices.find(key);
  if (it != _choices.end()) return it->second;

  std::shared_ptr<Font> chosen;
  std::shared_ptr<Font> primary = primaryFont(family, weight);
  if (primary && primary->hasGlyph(cp)) chosen = primary;
  std::string code = scriptCode(script);
  std::string withLanguage;
  if (!lang.empty()) withLanguage.append(code).append("-").append(lang);
  // The most specific list comes first: script with language, script alone, then "any". Without a
  // language the first key is empty and skipped.
  for (const std::string& listKey : {withLanguage, code, std::string("any")}) {
    if (chosen || listKey.empty()) continue;
    for (const std::string& name : _data.fallbackList(listKey)) {
      std::shared_ptr<Font> font = _familyFont(name, weight);
      if (font && font->hasGlyph(cp)) {
        chosen = font;
        break;
      }
    }
  }
  if (!chosen) {
    if (std::optional<FontFaceInfo> info = _source->matchCodepoint(cp, weight, lang)) {
      std::shared_ptr<Font> font = _open(*info, weight);
      // The source's suggestion counts only if the opened font really maps the character.
      if (font && font->hasGlyph(cp)) chosen = font;
    }
  }
  _choices.emplace(key, chosen);
  return chosen;
}

}  // namespace engine
