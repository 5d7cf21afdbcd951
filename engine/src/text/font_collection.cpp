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
    : data_(data), source_(std::move(source)), library_(std::make_shared<FreeTypeLibrary>()) {}

FontCollection::~FontCollection() = default;

std::shared_ptr<Font> FontCollection::open(const FontFaceInfo& info, int requestedWeight) {
  // A bold request that only finds a regular face gets thickened outlines.
  bool synthetic = requestedWeight >= 600 && info.weight < 600;
  auto key = std::make_tuple(info.path, info.index, synthetic);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  std::shared_ptr<Font> font = Font::open(library_, info, synthetic);
  fonts_.emplace(key, font);
  return font;
}

std::shared_ptr<Font> FontCollection::familyFont(const std::string& family, int weight) {
  auto key = std::make_pair(family, weight);
  auto it = families_.find(key);
  if (it != families_.end()) return it->second;
  std::shared_ptr<Font> font;
  if (std::optional<FontFaceInfo> info = source_->match(family, weight)) font = open(*info, weight);
  families_.emplace(key, font);
  return font;
}

std::shared_ptr<Font> FontCollection::primaryFont(const std::string& family, int weight) {
  if (std::shared_ptr<Font> font = familyFont(family, weight)) return font;
  if (family != "sans-serif") return familyFont("sans-serif", weight);
  return nullptr;
}

std::shared_ptr<Font> FontCollection::fontFor(char32_t cp, const std::string& family, int weight,
                                              Script script, const std::string& language) {
  std::string lang = primaryLanguage(language);
  auto key = std::make_tuple(cp, family, weight, script, lang);
  auto it = choices_.find(key);
  if (it != choices_.end()) return it->second;

  std::shared_ptr<Font> chosen;
  std::shared_ptr<Font> primary = primaryFont(family, weight);
  if (primary && primary->hasGlyph(cp)) chosen = primary;
  std::string code = scriptCode(script);
  std::string withLanguage;
  if (!lang.empty()) withLanguage.append(code).append("-").append(lang);
  for (const std::string& listKey : {withLanguage, code, std::string("any")}) {
    if (chosen || listKey.empty()) continue;
    for (const std::string& name : data_.fallbackList(listKey)) {
      std::shared_ptr<Font> font = familyFont(name, weight);
      if (font && font->hasGlyph(cp)) {
        chosen = font;
        break;
      }
    }
  }
  if (!chosen) {
    if (std::optional<FontFaceInfo> info = source_->matchCodepoint(cp, weight, lang)) {
      std::shared_ptr<Font> font = open(*info, weight);
      if (font && font->hasGlyph(cp)) chosen = font;
    }
  }
  choices_.emplace(key, chosen);
  return chosen;
}

}  // namespace engine
