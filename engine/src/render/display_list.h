#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "engine/src/render/color.h"
#include "engine/src/render/geometry.h"
#include "engine/src/render/glyph_source.h"
#include "engine/src/render/paint.h"
#include "engine/src/render/path.h"
#include "engine/src/render/rounded_rect.h"

namespace engine {

// Glyphs of one font at one size, placed on their baselines.
struct GlyphRun {
  std::shared_ptr<const GlyphSource> font;
  float size = 0;  // em size, in the list's coordinates
  std::vector<uint32_t> glyphs;
  std::vector<Point> positions;  // pen position of each glyph
  Rect bounds;                   // holds every glyph's ink, for culling and damage

  friend bool operator==(const GlyphRun&, const GlyphRun&) = default;
};

namespace op {
struct Save {
  friend bool operator==(const Save&, const Save&) = default;
};
// Draws into an offscreen layer until the matching restore, then blends it in at `opacity`.
struct SaveLayer {
  float opacity = 1;
  friend bool operator==(const SaveLayer&, const SaveLayer&) = default;
};
struct Restore {
  friend bool operator==(const Restore&, const Restore&) = default;
};
struct Translate {
  float dx = 0, dy = 0;
  friend bool operator==(const Translate&, const Translate&) = default;
};
struct Scale {
  float sx = 1, sy = 1;
  friend bool operator==(const Scale&, const Scale&) = default;
};
struct ClipRect {
  Rect rect;
  friend bool operator==(const ClipRect&, const ClipRect&) = default;
};
struct ClipRoundedRect {
  RoundedRect rect;
  friend bool operator==(const ClipRoundedRect&, const ClipRoundedRect&) = default;
};
struct FillRect {
  Rect rect;
  Paint paint;
  friend bool operator==(const FillRect&, const FillRect&) = default;
};
struct FillRoundedRect {
  RoundedRect rect;
  Paint paint;
  friend bool operator==(const FillRoundedRect&, const FillRoundedRect&) = default;
};
struct FillOval {
  Rect bounds;
  Paint paint;
  friend bool operator==(const FillOval&, const FillOval&) = default;
};
struct FillPath {
  std::shared_ptr<const Path> path;
  Paint paint;
  friend bool operator==(const FillPath& a, const FillPath& b) {
    return a.paint == b.paint && (a.path == b.path || *a.path == *b.path);
  }
};
// A border drawn inside the rounded rectangle's edge.
struct Border {
  RoundedRect rect;
  float width = 1;
  Paint paint;
  friend bool operator==(const Border&, const Border&) = default;
};
struct Glyphs {
  std::shared_ptr<const GlyphRun> run;
  Point origin;
  Paint paint;
  friend bool operator==(const Glyphs& a, const Glyphs& b) {
    return a.origin == b.origin && a.paint == b.paint && (a.run == b.run || *a.run == *b.run);
  }
};
}  // namespace op

using DisplayOp = std::variant<op::Save, op::SaveLayer, op::Restore, op::Translate, op::Scale,
                               op::ClipRect, op::ClipRoundedRect, op::FillRect, op::FillRoundedRect,
                               op::FillOval, op::FillPath, op::Border, op::Glyphs>;

// What the application draws in a frame, recorded in order and replayed by the Renderer. The
// coordinates are those of the current transform; the recorder of a window starts with a scale
// by the device scale, so the rest of the list can be in logical pixels.
class DisplayList {
 public:
  void save() { _ops.emplace_back(op::Save{}); }
  // Like save(), and what is drawn until the matching restore() is blended in at `opacity`.
  void saveLayer(float opacity) { _ops.emplace_back(op::SaveLayer{opacity}); }
  void restore() { _ops.emplace_back(op::Restore{}); }
  void translate(float dx, float dy) { _ops.emplace_back(op::Translate{dx, dy}); }
  void scale(float sx, float sy) { _ops.emplace_back(op::Scale{sx, sy}); }
  // Rectangular clips snap to whole device pixels; rounded ones are anti-aliased.
  void clipRect(const Rect& r) { _ops.emplace_back(op::ClipRect{r}); }
  void clipRoundedRect(const RoundedRect& r) { _ops.emplace_back(op::ClipRoundedRect{r}); }
  void fillRect(const Rect& r, const Paint& p) { _ops.emplace_back(op::FillRect{r, p}); }
  void fillRoundedRect(const RoundedRect& r, const Paint& p) {
    _ops.emplace_back(op::FillRoundedRect{r, p});
  }
  void fillOval(const Rect& bounds, const Paint& p) { _ops.emplace_back(op::FillOval{bounds, p}); }
  void fillPath(Path path, const Paint& p) {
    _ops.emplace_back(op::FillPath{std::make_shared<const Path>(std::move(path)), p});
  }
  void border(const RoundedRect& r, float width, const Paint& p) {
    _ops.emplace_back(op::Border{r, width, p});
  }
  void drawGlyphs(std::shared_ptr<const GlyphRun> run, Point origin, const Paint& p) {
    _ops.emplace_back(op::Glyphs{std::move(run), origin, p});
  }

  // Appends an op as it is, e.g. when one list is copied into another.
  void appendOp(DisplayOp op) { _ops.push_back(std::move(op)); }

  const std::vector<DisplayOp>& ops() const { return _ops; }
  std::vector<DisplayOp>& mutableOps() { return _ops; }
  bool isEmpty() const { return _ops.empty(); }
  void clear() {
    _ops.clear();
    _groups.clear();
    _openGroups.clear();
  }

  // A group names the ops recorded between its begin and end, so that a later frame can replace
  // just them. Groups only mark ranges: they change nothing in the picture.
  struct Group {
    uint64_t id = 0;
    size_t begin = 0;
    size_t end = 0;
  };
  void beginGroup(uint64_t id) {
    _openGroups.push_back(_groups.size());
    _groups.push_back({id, _ops.size(), _ops.size()});
  }
  void endGroup() {
    if (_openGroups.empty()) return;
    _groups[_openGroups.back()].end = _ops.size();
    _openGroups.pop_back();
  }
  const std::vector<Group>& groups() const { return _groups; }
  std::vector<Group>& mutableGroups() { return _groups; }

 private:
  std::vector<DisplayOp> _ops;
  std::vector<Group> _groups;
  std::vector<size_t> _openGroups;
};

}  // namespace engine
