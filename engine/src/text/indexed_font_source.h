#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/src/data/engine_data.h"
#include "engine/src/text/font.h"
#include "engine/src/text/font_source.h"

namespace engine {

// A font source over a plain list of font files, for systems that give no matching service of
// their own (Windows): each file is described from its own tables, on first use; generic
// families come from the engine data; weights are matched as style sheets do.
class IndexedFontSource final : public FontSource {
 public:
  // `listFiles` is called once, when the first font is asked for.
  IndexedFontSource(const EngineData& data, std::function<std::vector<std::string>()> listFiles);

  std::optional<FontFaceInfo> match(const std::string& family, int weight) override;
  std::optional<FontFaceInfo> matchCodepoint(char32_t cp, int weight,
                                             const std::string& language) override;

 private:
  void _ensureIndexed();
  std::optional<FontFaceInfo> _matchFamily(const std::string& family, int weight);

  EngineData _data;
  std::function<std::vector<std::string>()> _listFiles;
  std::shared_ptr<FreeTypeLibrary> _library;
  bool _indexed = false;
  std::vector<FontFaceInfo> _faces;
};

// Picks the face nearest to `weight` by the style-sheet rule: from 400 to 500 the weights up to
// 500 first, above 500 the heavier ones first, below 400 the lighter ones first. Faces of normal
// width, then upright ones, come first whatever their weight. Returns an index into `faces`, or
// -1 when it is empty.
int nearestWeight(const std::vector<FontFaceInfo>& faces, int weight);

}  // namespace engine
