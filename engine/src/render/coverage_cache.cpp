#include "engine/src/render/coverage_cache.h"

#include <algorithm>
#include <utility>

namespace engine {

const std::vector<RowSpan>& CoverageCache::spans(const Path& devicePath, const IRect& clip,
                                                 CoverageRasterizer& rasterizer) {
  ++_uses;
  for (Entry& e : _entries) {
    if (e.clip == clip && e.path == devicePath) {
      e.lastUse = _uses;
      return e.spans;
    }
  }
  _unkept.clear();
  rasterizer.reset(clip);
  rasterizer.addPath(devicePath);
  rasterizer.sweep(devicePath.fillRule(), [&](int y, std::span<const CoverageSpan> row) {
    for (const CoverageSpan& s : row) _unkept.push_back({y, s.x, s.length, s.coverage});
  });
  if (_unkept.size() > kLargestKept) return _unkept;
  // The least recently used entry makes room; its buffers are reused.
  Entry* slot = nullptr;
  if (_entries.size() < kCapacity) {
    _entries.reserve(kCapacity);
    slot = &_entries.emplace_back();
  } else {
    slot = &*std::min_element(_entries.begin(), _entries.end(),
                              [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
  }
  slot->path = devicePath;
  slot->clip = clip;
  // Swapped, not copied: the evicted entry's buffer serves the next shape that is not kept.
  std::swap(slot->spans, _unkept);
  slot->lastUse = _uses;
  return slot->spans;
}

}  // namespace engine
