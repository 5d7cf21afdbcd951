/*
 * Answers font queries from a list of files that is read once, at the first query, into _faces. A
 * query by family compares names without regard to ASCII case, after expanding a generic name into
 * the list the engine data gives, and ranks the matching faces by width, slant and weight in one
 * number. A query by character takes one face per family and opens them in turn until a font has
 * the glyph.
 */
#include "engine/src/text/indexed_font_source.h"

#include <cstdlib>

namespace engine {

namespace {

bool sameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Smaller is better.
long weightRank(int have, int want) {
  long d = std::labs(static_cast<long>(have) - want);
  bool heavier = have > want;
  if (want >= 400 && want <= 500) {
    if (heavier && have <= 500) return d;
    if (!heavier) return 1000 + d;
    return 2000 + d;
  }
  // The 1000 puts lighter faces behind heavier ones, since weights from 100 to 900 differ by at
  // most 800: for 700, a 900 face ranks 200 and a 600 face 1100.
  if (want > 500) return heavier || have == want ? d : 1000 + d;
  return !heavier ? d : 1000 + d;
}

}  // namespace

int nearestWeight(const std::vector<FontFaceInfo>& faces, int weight) {
  int best = -1;
  long bestRank = 0;
  for (size_t i = 0; i < faces.size(); ++i) {
    // The factors keep the criteria apart: an italic of normal width adds 10000, more than weights
    // of 100 to 900 can reach, and one step of width adds 100000.
    long rank = weightRank(faces[i].weight, weight) + (faces[i].italic ? 10000 : 0) +
                std::labs(faces[i].stretch - 5L) * 100000;
    // The strict comparison keeps the earlier face when ranks are equal.
    if (best < 0 || rank < bestRank) {
      best = static_cast<int>(i);
      bestRank = rank;
    }
  }
  return best;
}

IndexedFontSource::IndexedFontSource(const EngineData& data,
                                     std::function<std::vector<std::string>()> listFiles)
    : _data(data),
      _listFiles(std::move(listFiles)),
      _library(std::make_shared<FreeTypeLibrary>()) {}

void IndexedFontSource::_ensureIndexed() {
  if (_indexed) return;
  // Set before the listing, so an empty list is not asked for again.
  _indexed = true;
  for (const std::string& path : _listFiles()) {
    for (FontFaceInfo& info : Font::describeFile(*_library, path))
      _faces.push_back(std::move(info));
  }
}

std::optional<FontFaceInfo> IndexedFontSource::_matchFamily(const std::string& family, int weight) {
  std::vector<FontFaceInfo> candidates;
  for (const FontFaceInfo& f : _faces) {
    if (sameName(f.family, family)) candidates.push_back(f);
  }
  int i = nearestWeight(candidates, weight);
  if (i < 0) return std::nullopt;
  return candidates[static_cast<size_t>(i)];
}

std::optional<FontFaceInfo> IndexedFontSource::match(const std::string& family, int weight) {
  _ensureIndexed();
  const std::vector<std::string>& generic = _data.familyList(family);
  // An empty list means that the name is not generic and is looked up as it stands.
  if (generic.empty()) return _matchFamily(family, weight);
  for (const std::string& name : generic) {
    if (std::optional<FontFaceInfo> info = _matchFamily(name, weight)) return info;
  }
  return std::nullopt;
}

std::optional<FontFaceInfo> IndexedFontSource::matchCodepoint(char32_t cp, int weight,
                                                              const std::string&) {
  _ensureIndexed();
  // Rare (nothing on the fallback lists had it), so faces are simply tried in order: upright
  // ones at the nearest weight of each family.
  std::vector<FontFaceInfo> ordered;
  for (const FontFaceInfo& f : _faces) {
    bool seen = false;
    for (const FontFaceInfo& o : ordered) seen |= sameName(o.family, f.family);
    if (seen) continue;
    if (std::optional<FontFaceInfo> best = _matchFamily(f.family, weight)) ordered.push_back(*best);
  }
  for (const FontFaceInfo& f : ordered) {
    std::shared_ptr<Font> font = Font::open(_library, f, false);
    if (font && font->hasGlyph(cp)) return f;
  }
  return std::nullopt;
}

}  // namespace engine
