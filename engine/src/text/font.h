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
  FT_LibraryRec_* handle() const { return _library; }

 private:
  FT_LibraryRec_* _library = nullptr;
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

  const FontFaceInfo& info() const { return _info; }
  bool syntheticBold() const { return _syntheticBold; }
  uint32_t glyphIndex(char32_t cp) const;
  bool hasGlyph(char32_t cp) const { return glyphIndex(cp) != 0; }

  // Vertical metrics as fractions of the em, descent positive downward.
  float ascent() const { return _ascent; }
  float descent() const { return _descent; }
  float lineGap() const { return _lineGap; }
  int unitsPerEm() const { return _unitsPerEm; }
  // Extra advance of each glyph, in ems, when the outlines are thickened.
  float emboldenAdvance() const { return _syntheticBold ? kEmbolden : 0.f; }

  // For shaping, in font units.
  hb_font_t* harfBuzzFont() const { return _hbFont; }

  const GlyphMask& glyphMask(uint32_t glyph, float sizePx, int subpixel) const override;

 private:
  static constexpr float kEmbolden = 1.f / 24;

  Font() = default;

  std::shared_ptr<FreeTypeLibrary> _library;
  FontFaceInfo _info;
  bool _syntheticBold = false;
  std::unique_ptr<FontStream> _stream;
  FT_FaceRec_* _face = nullptr;
  hb_font_t* _hbFont = nullptr;
  float _ascent = 0, _descent = 0, _lineGap = 0;
  int _unitsPerEm = 1000;

  mutable long _currentSize = 0;  // 26.6 pixels
  mutable std::unordered_map<uint64_t, GlyphMask> _cache;
};

}  // namespace engine
