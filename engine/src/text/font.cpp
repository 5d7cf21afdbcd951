/*
 * Opens font faces with FreeType over a FontStream, lends the same face to HarfBuzz for shaping,
 * and renders glyphs into cached coverage masks. A FreeType face has one current size and one
 * glyph slot, and glyphMask changes both although it is const; nothing here locks, so a Font
 * serves one thread at a time. The face reads through the stream and belongs to the library, so
 * both must outlive it.
 */
#include "engine/src/text/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ot.h>
#include <hb.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace engine {

FreeTypeLibrary::FreeTypeLibrary() {
  if (FT_Init_FreeType(&_library) != 0) _library = nullptr;
}

FreeTypeLibrary::~FreeTypeLibrary() {
  if (_library) FT_Done_FreeType(_library);
}

namespace {

constexpr size_t kCacheLimit = 4096;

// HarfBuzz reads the font's tables through FreeType, which already has the file.
hb_blob_t* referenceTable(hb_face_t*, hb_tag_t tag, void* userData) {
  auto face = static_cast<FT_Face>(userData);
  // Tag 0 asks for the whole font file, which is not supplied; tables are handed over one by one.
  if (tag == 0) return nullptr;
  FT_ULong length = 0;
  // With no buffer this call only reports the table's length; the second one copies the bytes.
  if (FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) != 0 || length == 0) return nullptr;
  auto* buffer = static_cast<FT_Byte*>(std::malloc(length));
  if (!buffer) return nullptr;
  if (FT_Load_Sfnt_Table(face, tag, 0, buffer, &length) != 0) {
    std::free(buffer);
    return nullptr;
  }
  // The blob now owns the buffer and frees it with its last reference.
  return hb_blob_create(reinterpret_cast<const char*>(buffer), static_cast<unsigned>(length),
                        HB_MEMORY_MODE_WRITABLE, buffer, std::free);
}

}  // namespace

std::shared_ptr<Font> Font::open(std::shared_ptr<FreeTypeLibrary> library, const FontFaceInfo& info,
                                 bool syntheticBold) {
  if (!library || !library->handle()) return nullptr;
  std::unique_ptr<FontStream> stream = FontStream::open(info.path);
  if (!stream) return nullptr;
  FT_Open_Args args{};
  args.flags = FT_OPEN_STREAM;
  args.stream = stream->record();
  FT_Face face = nullptr;
  if (FT_Open_Face(library->handle(), &args, info.index, &face) != 0) return nullptr;
  if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
    FT_Done_Face(face);
    return nullptr;
  }
  std::shared_ptr<Font> font(new Font());
  font->_library = std::move(library);
  font->_info = info;
  font->_syntheticBold = syntheticBold;
  font->_stream = std::move(stream);
  font->_face = face;
  font->_unitsPerEm = face->units_per_EM;
  float em = face->units_per_EM;
  // FreeType's descender is normally negative, hence the flipped sign. With 1000 units per em,
  // ascender 800, descender -200 and height 1100, the results are 0.8, 0.2 and a line gap of 0.1.
  font->_ascent = static_cast<float>(face->ascender) / em;
  font->_descent = static_cast<float>(-face->descender) / em;
  font->_lineGap =
      std::max(0.f, static_cast<float>(face->height - face->ascender + face->descender) / em);

  // No destroy callback is given: HarfBuzz only borrows the face, which ~Font closes.
  hb_face_t* hbFace = hb_face_create_for_tables(&referenceTable, face, nullptr);
  hb_face_set_index(hbFace, static_cast<unsigned>(info.index));
  hb_face_set_upem(hbFace, face->units_per_EM);
  font->_hbFont = hb_font_create(hbFace);
  // The HarfBuzz font holds its own reference, so this drops only ours.
  hb_face_destroy(hbFace);
  hb_ot_font_set_funcs(font->_hbFont);
  hb_font_set_scale(font->_hbFont, face->units_per_EM, face->units_per_EM);
  return font;
}

Font::~Font() {
  // HarfBuzz goes first, as its table callback uses the face. The stream and library are members,
  // so they are released after this body, once the face is closed.
  if (_hbFont) hb_font_destroy(_hbFont);
  if (_face) FT_Done_Face(_face);
}

std::vector<FontFaceInfo> Font::describeFile(const FreeTypeLibrary& library,
                                             const std::string& utf8Path) {
  std::vector<FontFaceInfo> out;
  if (!library.handle()) return out;
  std::unique_ptr<FontStream> stream = FontStream::open(utf8Path);
  if (!stream) return out;
  // The real number of faces is known only once one is open, so the loop starts at 1 and corrects
  // itself.
  long count = 1;
  for (long i = 0; i < count; ++i) {
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = stream->record();
    FT_Face face = nullptr;
    if (FT_Open_Face(library.handle(), &args, i, &face) != 0) break;
    count = face->num_faces;
    if (FT_IS_SCALABLE(face) && face->family_name) {
      FontFaceInfo info;
      info.path = utf8Path;
      info.index = static_cast<int>(i);
      info.family = face->family_name;
      info.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
      auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
      // Version 0xFFFF marks an absent OS/2 table. Without a usable weight there, the bold flag
      // decides between 700 and 400.
      if (os2 && os2->version != 0xFFFF && os2->usWeightClass >= 1 && os2->usWeightClass <= 1000) {
        info.weight = os2->usWeightClass;
        if (os2->usWidthClass >= 1 && os2->usWidthClass <= 9) info.stretch = os2->usWidthClass;
      } else {
        info.weight = (face->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400;
      }
      out.push_back(std::move(info));
    }
    FT_Done_Face(face);
  }
  return out;
}

uint32_t Font::glyphIndex(char32_t cp) const { return FT_Get_Char_Index(_face, cp); }

const GlyphMask& Font::glyphMask(uint32_t glyph, float sizePx, int subpixel) const {
  long size = std::lround(sizePx * 64);
  subpixel &= 3;
  // Glyph in the high 32 bits, size in the next 30, quarter-pixel step in the low two. Glyph 5 at
  // 12 px and step 3 has size 768, so the low half is 768 * 4 + 3 = 3075.
  uint64_t key = (uint64_t{glyph} << 32) | (static_cast<uint64_t>(size & 0x3FFFFFFF) << 2) |
                 static_cast<uint64_t>(subpixel);
  auto found = _cache.find(key);
  if (found != _cache.end()) return found->second;
  // This ends every reference returned earlier, so callers must not keep one across a later call.
  if (_cache.size() >= kCacheLimit) _cache.clear();
  // The empty entry is stored before rendering, so a glyph that fails below stays cached as an
  // empty mask and is not tried again.
  GlyphMask& mask = _cache[key];
  if (size <= 0) return mask;
  if (size != _currentSize) {
    // At 72 dpi a point is a pixel, so `size` is in 26.6 pixels; the 0 width means same as the
    // height.
    if (FT_Set_Char_Size(_face, 0, size, 72, 72) != 0) return mask;
    _currentSize = size;
  }
  if (FT_Load_Glyph(_face, glyph, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) != 0) return mask;
  FT_GlyphSlot slot = _face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return mask;
  if (_syntheticBold) {
    // In 26.6 units as well: at 24 px the strength is 64, one full pixel.
    FT_Pos strength = std::lround(sizePx * kEmbolden * 64);
    FT_Outline_EmboldenXY(&slot->outline, strength, strength);
  }
  // Outlines are in 26.6 fixed point: 64 units a pixel, so 16 units move the pen a quarter pixel.
  FT_Outline_Translate(&slot->outline, static_cast<FT_Pos>(subpixel) * 16, 0);
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return mask;
  const FT_Bitmap& bitmap = slot->bitmap;
  mask.left = slot->bitmap_left;
  // FreeType counts the top upward from the baseline, the mask downward.
  mask.top = -slot->bitmap_top;
  mask.width = static_cast<int>(bitmap.width);
  mask.height = static_cast<int>(bitmap.rows);
  mask.coverage.resize(static_cast<size_t>(mask.width) * mask.height);
  for (int y = 0; y < mask.height; ++y) {
    // Rows are `pitch` bytes apart, which can exceed the width; the mask packs them without
    // padding.
    const unsigned char* src = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
    std::memcpy(mask.coverage.data() + static_cast<size_t>(y) * mask.width, src,
                static_cast<size_t>(mask.width));
  }
  return mask;
}

}  // namespace engine
