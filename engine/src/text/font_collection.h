#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>

#include "engine/src/data/engine_data.h"
#include "engine/src/text/font.h"
#include "engine/src/text/font_source.h"
#include "engine/src/text/script.h"

namespace engine {

// Finds the font for each character of a text: the requested family at the nearest weight,
// then the engine data's fallback families for the character's script and the text's language,
// then any installed font that has it. Fonts are opened once and shared.
class FontCollection {
 public:
  // Uses the system's font list.
  explicit FontCollection(const EngineData& data);
  // Uses the given font list (tests give a fixed one).
  FontCollection(const EngineData& data, std::unique_ptr<FontSource> source);
  ~FontCollection();
  FontCollection(const FontCollection&) = delete;
  FontCollection& operator=(const FontCollection&) = delete;

  // The font of `family` at the nearest weight; an unknown family falls back to sans-serif.
  // Nothing only when not even that can be opened.
  std::shared_ptr<Font> primaryFont(const std::string& family, int weight);

  // The font that draws `cp`, or nothing when no installed font has it. `script` is the script
  // of the character's run (its own, or its neighbours' for punctuation); `language` is a
  // language tag such as "ja" or "zh-CN".
  std::shared_ptr<Font> fontFor(char32_t cp, const std::string& family, int weight, Script script,
                                const std::string& language);

 private:
  std::shared_ptr<Font> _familyFont(const std::string& family, int weight);
  std::shared_ptr<Font> _open(const FontFaceInfo& info, int requestedWeight);

  EngineData _data;
  std::unique_ptr<FontSource> _source;
  std::shared_ptr<FreeTypeLibrary> _library;
  std::map<std::tuple<std::string, int, bool>, std::shared_ptr<Font>> _fonts;
  std::map<std::pair<std::string, int>, std::shared_ptr<Font>> _families;
  std::map<std::tuple<char32_t, std::string, int, Script, std::string>, std::shared_ptr<Font>>
      _choices;
};

}  // namespace engine
