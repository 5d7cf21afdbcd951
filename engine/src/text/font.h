#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/src/render/glyph_source.h"
#include "engine/src/text/font_face_info.h"
#include "engine/src/text/font_stream.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;
struct hb_font_t;

namespace engine {

// FreeType's library handle, shared by the fonts opened through it.
class FreeTypeLibrary {
 public:
  FreeTypeLibrary();
  ~FreeTypeLibrary();
  FreeTypeLibrary(const FreeTypeLibrary&) = delete;
  FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;
  FT_LibraryRec_* handle() const { return library_; }

 private:
  FT_LibraryRec_* library_ = nullptr;
};

// One face of a font file: glyphs through FreeType (grey-scale, light hinting), shaping data for
// HarfBuzz, metrics, and a cache of rendered glyph masks. The file is read through our own
// stream, so paths are UTF-8 on every system and only the tables in use are read.
class Font : public GlyphSource {
 public:
  // Nothing when the file cannot be opened or is not a font. `syntheticBold` thickens the
  // outlines, for a bold weight that the family does not have.
  static std::shared_ptr<Font> open(std::shared_ptr<FreeTypeLibrary> library,
                                    const FontFaceInfo& info, bool syntheticBold);
  // Every face in a font file, described from its own tables (family, weight, style); empty
  // when it is not a font that we can draw.
  static std::vector<FontFaceInfo> describeFile(const FreeTypeLibrary& library,
                                                const std::string& utf8Path);
  ~Font() override;
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const FontFaceInfo& info() const { return info_; }
  bool syntheticBold() const { return syntheticBold_; }
  uint32_t glyphIndex(char32_t cp) const;
  bool hasGlyph(char32_t cp) const { return glyphIndex(cp) != 0; }

  // Vertical metrics as fractions of the em, descent positive downward.
  float ascent() const { return ascent_; }
  float descent() const { return descent_; }
  float lineGap() const { return lineGap_; }
  int unitsPerEm() const { return unitsPerEm_; }
  // Extra advance of each glyph, in ems, when the outlines are thickened.
  float emboldenAdvance() const { return syntheticBold_ ? kEmbolden : 0.f; }

  // For shaping, in font units.
  hb_font_t* harfBuzzFont() const { return hbFont_; }

  const GlyphMask& glyphMask(uint32_t glyph, float sizePx, int subpixel) const override;

 private:
  static constexpr float kEmbolden = 1.f / 24;

  Font() = default;

  std::shared_ptr<FreeTypeLibrary> library_;
  FontFaceInfo info_;
  bool syntheticBold_ = false;
  std::unique_ptr<FontStream> stream_;
  FT_FaceRec_* face_ = nullptr;
  hb_font_t* hbFont_ = nullptr;
  float ascent_ = 0, descent_ = 0, lineGap_ = 0;
  int unitsPerEm_ = 1000;

  mutable long currentSize_ = 0;  // 26.6 pixels
  mutable std::unordered_map<uint64_t, GlyphMask> cache_;
};

}  // namespace engine
