#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/src/text/font_face_info.h"

namespace engine {

class EngineData;

// The system's list of installed fonts: fontconfig on Linux, the font folder and the
// registry's font list on Windows.
class FontSource {
 public:
  virtual ~FontSource() = default;

  // The face of `family` closest to `weight`, or nothing when that family is not installed.
  // Generic names ("sans-serif", "monospace", "serif", "system-ui") resolve to the system's
  // choice.
  virtual std::optional<FontFaceInfo> match(const std::string& family, int weight) = 0;

  // Any installed face that has `cp`, preferring ones made for `language`; the last resort
  // when no family on the fallback lists has it.
  virtual std::optional<FontFaceInfo> matchCodepoint(char32_t cp, int weight,
                                                     const std::string& language) = 0;
};

// The system's font source; platform code.
std::unique_ptr<FontSource> createSystemFontSource(const EngineData& data);

}  // namespace engine
