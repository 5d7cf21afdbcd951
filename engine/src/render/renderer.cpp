/*
 * Paints a display list into a framebuffer, one damage rectangle at a time. A first walk over the
 * list looks for the last op that hides what lies under it in that rectangle; if there is one, the
 * clear is skipped and the second walk draws from that op on. Both walks keep a stack of transform
 * and clip, and must treat state ops alike, or the op found might not hide what was skipped.
 * Shapes become coverage runs blended into the innermost open layer or the frame; popping a
 * layer's state blends it into what lies below.
 */
#include "engine/src/render/renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>

#include "engine/src/render/damage.h"
#include "engine/src/render/op_bounds.h"

namespace engine {

namespace {

// Coverage limits inside a rounded clip; mask bounds hold the clip rectangle they came with.
struct ClipMask {
  IRect bounds;
  std::vector<uint8_t> values;
  // Rows are stored one after another with no range check, so (x, y) must lie inside bounds. With
  // left 10, top 20 and width 5, pixel (12, 21) is value 1 * 5 + 2 = 7.
  size_t index(int x, int y) const {
    return static_cast<size_t>(y - bounds.top) * bounds.width() + (x - bounds.left);
  }
  const uint8_t* at(int x, int y) const { return values.data() + index(x, y); }
  uint8_t* at(int x, int y) { return values.data() + index(x, y); }
};

// When mask is set, clip lies within the mask's bounds: both are set together and later clips can
// only shrink clip. The blitters rely on this to read the mask unchecked. A saved copy shares the
// mask, so a nested clip builds a new one.
struct State {
  Transform transform;
  IRect clip;
  std::shared_ptr<const ClipMask> mask;
  bool beganLayer = false;
};

struct Layer {
  Framebuffer pixels;
  IRect bounds;
  float opacity = 1;
};

// The colour source of one fill: a premultiplied colour, or a gradient's colour table indexed
// by a linear function of the device position.
class Shader {
 public:
  Shader(const Paint& paint, const Transform& t) {
    if (!paint.gradient || paint.gradient->stops.empty()) {
      _solid = premultiply(paint.gradient ? Color{0, 0, 0, 0} : paint.color);
      return;
    }
    const LinearGradient& g = *paint.gradient;
    _gradient = true;
    // A sorted copy, as the stops may come in any order. Stops with equal offsets keep theirs,
    // which decides which colour lies on which side of a hard edge.
    std::vector<GradientStop> stops = g.stops;
    std::stable_sort(stops.begin(), stops.end(), [](const GradientStop& a, const GradientStop& b) {
      return a.offset < b.offset;
    });
    for (int i = 0; i < 256; ++i) _lut[i] = _colorAt(stops, static_cast<float>(i) / 255.f);
    // t is linear in the list's coordinates; invert the transform to express it in device ones.
    float dx = g.end.x - g.start.x;
    float dy = g.end.y - g.start.y;
    float len2 = dx * dx + dy * dy;
    if (!(len2 > 1e-12f) || t.sx == 0 || t.sy == 0) {
      _ax = _ay = 0;
      _c = 1;  // degenerate line: the last colour, as if past the end
      return;
    }
    // A device x stands for (x - tx) / sx in the list, which gives these factors. For a line from
    // (0, 0) to (100, 0) with sx 2 and tx 10, _ax is 0.005 and _c is -0.05, so device x 110 gives
    // t = 0.5.
    _ax = dx / len2 / t.sx;
    _ay = dy / len2 / t.sy;
    _c = (-t.tx / t.sx - g.start.x) * dx / len2 + (-t.ty / t.sy - g.start.y) * dy / len2;
  }

  bool isGradient() const { return _gradient; }
  uint32_t solid() const { return _solid; }
  float rowBase(int y) const { return _ay * (static_cast<float>(y) + 0.5f) + _c; }
  uint32_t at(float rowBase, int x) const {
    float t = rowBase + _ax * (static_cast<float>(x) + 0.5f);
    // NaN fails t > 0 and takes entry 0, and large values stop at 255, so the cast gets a number
    // in range. t = 0.5 gives floor(128.0) = 128.
    int i = !(t > 0) ? 0 : t >= 1 ? 255 : static_cast<int>(std::floor(t * 255 + 0.5f));
    return _lut[i];
  }

 private:
  static uint32_t _colorAt(const std::vector<GradientStop>& stops, float t) {
    if (t <= stops.front().offset) return premultiply(stops.front().color);
    if (t >= stops.back().offset) return premultiply(stops.back().color);
    // The two returns above leave t between the first and last offsets, so the search ends at the
    // last stop at the latest.
    size_t i = 1;
    while (stops[i].offset < t) ++i;
    const GradientStop& a = stops[i - 1];
    const GradientStop& b = stops[i];
    float span = b.offset - a.offset;
    float k = span > 0 ? (t - a.offset) / span : 1;
    // Mixing premultiplied channels lets a colour fade with its alpha: halfway from opaque red to
    // full transparency, red and alpha are both 128.
    uint32_t pa = premultiply(a.color);
    uint32_t pb = premultiply(b.color);
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      float ca = static_cast<float>((pa >> shift) & 0xFF);
      float cb = static_cast<float>((pb >> shift) & 0xFF);
      out |= static_cast<uint32_t>(std::floor(ca + (cb - ca) * k + 0.5f)) << shift;
    }
    return out;
  }

  bool _gradient = false;
  uint32_t _solid = 0;
  float _ax = 0, _ay = 0, _c = 0;
  std::array<uint32_t, 256> _lut{};
};

// Keeps coordinates, infinite ones included, small enough to convert to int; up to 2^24 a float
// still holds whole numbers exactly.
Rect clampToLimit(Rect r) {
  constexpr float kLimit = 1 << 24;
  return {std::clamp(r.left, -kLimit, kLimit), std::clamp(r.top, -kLimit, kLimit),
          std::clamp(r.right, -kLimit, kLimit), std::clamp(r.bottom, -kLimit, kLimit)};
}

// Tells the replay which hidden ops must still run. An op that alters the transform, clip or stack
// and is left out here would leave what follows in the wrong place.
bool changesState(const DisplayOp& op) {
  return std::holds_alternative<op::Save>(op) || std::holds_alternative<op::SaveLayer>(op) ||
         std::holds_alternative<op::Restore>(op) || std::holds_alternative<op::Translate>(op) ||
         std::holds_alternative<op::Scale>(op) || std::holds_alternative<op::ClipRect>(op) ||
         std::holds_alternative<op::ClipRoundedRect>(op);
}

// The whole device pixels inside `r`, a little inside it so that a float's last bit cannot
// count a pixel the rasteriser covers only partly.
IRect pixelsInside(const Rect& r) {
  constexpr float kMargin = 1.f / 64;
  if (!(r.right - r.left > 2 * kMargin) || !(r.bottom - r.top > 2 * kMargin)) return {};
  // An edge on a pixel boundary gives up the pixel beside it: left 10 becomes ceil(10.016) = 11.
  // Missing a cover costs drawing time, while claiming one wrongly would leave stale pixels.
  return {static_cast<int>(std::ceil(r.left + kMargin)),
          static_cast<int>(std::ceil(r.top + kMargin)),
          static_cast<int>(std::floor(r.right - kMargin)),
          static_cast<int>(std::floor(r.bottom - kMargin))};
}

// Finds the last op that paints every pixel of a clip with an opaque solid colour, seen through
// no layer and no rounded clip: what is drawn before it, the clearing included, cannot change a
// pixel there, as each one it covers fully is simply overwritten.
class Cover {
 public:
  explicit Cover(const IRect& clip) : _clip(clip) {
    _states.push_back({Transform{}, clip, 0, false});
  }

  std::optional<size_t> find(const DisplayList& list) {
    std::optional<size_t> last;
    const auto& ops = list.ops();
    for (size_t i = 0; i < ops.size(); ++i) {
      if (std::visit([this](const auto& o) { return _covers(o); }, ops[i])) last = i;
    }
    return last;
  }

 private:
  struct CoverState {
    Transform transform;
    IRect clip;
    int layers;
    bool masked;
  };
  CoverState& _state() { return _states.back(); }

  bool _covers(const op::Save&) {
    _states.push_back(_state());
    return false;
  }
  bool _covers(const op::SaveLayer&) {
    _states.push_back(_state());
    ++_state().layers;
    return false;
  }
  bool _covers(const op::Restore&) {
    if (_states.size() > 1) _states.pop_back();
    return false;
  }
  bool _covers(const op::Translate& o) {
    _state().transform = _state().transform.translated(o.dx, o.dy);
    return false;
  }
  bool _covers(const op::Scale& o) {
    _state().transform = _state().transform.scaled(o.sx, o.sy);
    return false;
  }
  bool _covers(const op::ClipRect& o) {
    Rect d = _state().transform.map(o.rect);
    if (!(d.right >= d.left && d.bottom >= d.top)) d = {};
    // Rounds and clamps just as the replay's ClipRect does; a different result could take a fill
    // for a cover that the replay then cuts short.
    _state().clip = _state().clip.intersected(clampToLimit(d).rounded());
    return false;
  }
  bool _covers(const op::ClipRoundedRect&) {
    // Stays set until the matching restore, even if the rounded corners miss the clip or the radii
    // are zero; that may miss a cover but cannot invent one.
    _state().masked = true;
    return false;
  }
  // Shapes the replay leaves out (an empty or inverted rectangle) cover nothing either.
  bool _covers(const op::FillRect& o) {
    return !o.rect.isEmpty() && _opaqueHere(o.paint) && _coversClip(_state().transform.map(o.rect));
  }
  bool _covers(const op::FillRoundedRect& o) {
    if (o.rect.rect.isEmpty() || !_opaqueHere(o.paint)) return false;
    const RoundedRect rr = o.rect.normalized();
    const CornerRadii& c = rr.radii;
    // The largest radius serves for all four corners. A 100 by 60 shape with radius 10 gives bands
    // of 100 by 40 and 80 by 60, and the clip must fit in one of them.
    const float r = std::max({c.topLeft, c.topRight, c.bottomRight, c.bottomLeft, 0.f});
    const Rect& b = rr.rect;
    // Between the corners the edges are straight: a band across and a band down.
    return _coversClip(_state().transform.map(Rect{b.left, b.top + r, b.right, b.bottom - r})) ||
           _coversClip(_state().transform.map(Rect{b.left + r, b.top, b.right - r, b.bottom}));
  }
  // Ops without an overload of their own, such as ovals, paths, borders and glyphs, end up here.
  // One that changes state needs its own overload, or the tracked state drifts from the replay's.
  template <typename Op>
  bool _covers(const Op&) {
    return false;
  }

  bool _opaqueHere(const Paint& paint) {
    const CoverState& s = _state();
    return !paint.gradient && paint.color.a == 255 && s.layers == 0 && !s.masked &&
           s.clip.contains(_clip);
  }
  bool _coversClip(const Rect& device) {
    if (!(device.right > device.left) || !(device.bottom > device.top)) return false;
    return pixelsInside(clampToLimit(device)).contains(_clip);
  }

  IRect _clip;
  std::vector<CoverState> _states;
};

// Holds references to the target, rasterizer and cache, which must outlive it. Layers are pushed
// and popped together with the states marked beganLayer.
class Replay {
 public:
  Replay(Framebuffer& target, const IRect& clip, CoverageRasterizer& rasterizer,
         CoverageCache& coverage)
      : _framebuffer(target), _rasterizer(rasterizer), _coverage(coverage) {
    _states.push_back(State{Transform{}, clip.intersected(target.bounds()), nullptr, false});
  }

  // Ops before `firstVisible` are covered by it: of them only the changes of state count.
  void run(const DisplayList& list, size_t firstVisible = 0) {
    const auto& ops = list.ops();
    for (size_t i = 0; i < ops.size(); ++i) {
      if (i < firstVisible) {
        // A cover has no layer open around it, so a layer begun before it also ends before it. A
        // plain save keeps the restores matched and spares the pixels.
        if (std::holds_alternative<op::SaveLayer>(ops[i])) {
          _apply(op::Save{});
          continue;
        }
        if (!changesState(ops[i])) continue;
      }
      std::visit([this](const auto& o) { _apply(o); }, ops[i]);
    }
    while (_states.size() > 1) _restore();
  }

 private:
  State& _state() { return _states.back(); }

  void _apply(const op::Save&) { _states.push_back(_withoutLayer(_state())); }
  void _apply(const op::SaveLayer& o) {
    State s = _withoutLayer(_state());
    s.beganLayer = true;
    float opacity = std::isfinite(o.opacity) ? std::clamp(o.opacity, 0.f, 1.f) : 1.f;
    // The clip can only shrink until the matching restore, so a buffer of its present size has
    // room for what can be drawn. s is read here before it is moved.
    _layers.push_back(Layer{Framebuffer(s.clip.width(), s.clip.height()), s.clip, opacity});
    _states.push_back(std::move(s));
  }
  void _apply(const op::Restore&) {
    if (_states.size() > 1) _restore();  // an unmatched restore is ignored
  }
  void _apply(const op::Translate& o) {
    _state().transform = _state().transform.translated(o.dx, o.dy);
  }
  void _apply(const op::Scale& o) { _state().transform = _state().transform.scaled(o.sx, o.sy); }
  void _apply(const op::ClipRect& o) {
    Rect d = _state().transform.map(o.rect);
    if (!(d.right >= d.left && d.bottom >= d.top)) d = {};
    _state().clip = _state().clip.intersected(_clampRect(d).rounded());
  }
  void _apply(const op::ClipRoundedRect& o) {
    RoundedRect rr = o.rect.normalized();
    if (rr.radii.isZero()) {
      _apply(op::ClipRect{rr.rect});
      return;
    }
    Path path;
    path.addRoundedRect(rr);
    State& s = _state();
    Path device = path.transformed(s.transform);
    // Rounded outward, unlike a plain clip, so that partly covered edge pixels stay in and the
    // mask can weigh them.
    IRect clip = s.clip.intersected(_clampRect(device.bounds()).roundedOut());
    auto mask = std::make_shared<ClipMask>();
    mask->bounds = clip;
    mask->values.assign(static_cast<size_t>(clip.area()), 0);
    if (!clip.isEmpty()) {
      for (const RowSpan& sp : _coverage.spans(device, clip, _rasterizer)) {
        std::fill_n(mask->at(sp.x, sp.y), sp.length, sp.coverage);
      }
      // Nested rounded clips multiply: 128 in both leaves about 64. The new clip lies within the
      // old mask's bounds, so both rows can be read over its full width.
      if (s.mask) {
        for (int y = clip.top; y < clip.bottom; ++y) {
          uint8_t* row = mask->at(clip.left, y);
          const uint8_t* old = s.mask->at(clip.left, y);
          for (int x = 0; x < clip.width(); ++x)
            row[x] = static_cast<uint8_t>(mul255(row[x], old[x]));
        }
      }
    }
    s.clip = clip;
    s.mask = std::move(mask);
  }

  void _apply(const op::FillRect& o) {
    if (o.rect.isEmpty() || _culled(o)) return;
    Rect d = _state().transform.map(o.rect);
    IRect px = d.rounded();
    // Pixel-aligned rectangles need no coverage at all.
    if (!_state().mask && d.left == static_cast<float>(px.left) &&
        d.top == static_cast<float>(px.top) && d.right == static_cast<float>(px.right) &&
        d.bottom == static_cast<float>(px.bottom)) {
      Shader shader(o.paint, _state().transform);
      IRect r = px.intersected(_state().clip);
      for (int y = r.top; y < r.bottom; ++y) _blitSpan(shader, y, r.left, r.width(), 255);
      return;
    }
    Path path;
    path.addRect(o.rect);
    _fill(path, o.paint);
  }
  void _apply(const op::FillRoundedRect& o) {
    if (o.rect.rect.isEmpty() || _culled(o)) return;
    Path path;
    path.addRoundedRect(o.rect);
    _fill(path, o.paint);
  }
  void _apply(const op::FillOval& o) {
    if (o.bounds.isEmpty() || _culled(o)) return;
    Path path;
    path.addOval(o.bounds);
    _fill(path, o.paint);
  }
  void _apply(const op::FillPath& o) {
    if (_culled(o)) return;
    _fill(*o.path, o.paint);
  }
  void _apply(const op::Border& o) {
    if (o.rect.rect.isEmpty() || _culled(o)) return;
    // Fitted first, because inset() subtracts from the radii as given: an outer radius of 20 with
    // width 5 gives 15 inside, around the same corner centre.
    RoundedRect outer = o.rect.normalized();
    float w = o.width;
    if (!(w > 0)) return;
    Path path;
    path.addRoundedRect(outer);
    // Even-odd filling leaves out what lies within both outlines. If the sides meet there is no
    // hole: at 100 by 20, a width of 10 fills the whole shape, and a width of 4 leaves a hole of
    // 92 by 12.
    if (w * 2 < std::min(outer.rect.width(), outer.rect.height())) {
      path.addRoundedRect(outer.inset(w));
      path.setFillRule(FillRule::kEvenOdd);
    }
    _fill(path, o.paint);
  }
  void _apply(const op::Glyphs& o) {
    if (_culled(o) || !o.run->font) return;
    const GlyphRun& run = *o.run;
    const Transform& t = _state().transform;
    // Size follows the vertical scale alone; a different horizontal scale moves the glyphs apart
    // or together without stretching them.
    float sizePx = run.size * t.sy;
    // Beyond this a glyph is a shape, not text; the cache would only fill up.
    if (!(sizePx > 0) || sizePx > 2048) return;
    Shader shader(o.paint, t);
    const IRect& clip = _state().clip;
    size_t n = std::min(run.glyphs.size(), run.positions.size());
    for (size_t i = 0; i < n; ++i) {
      Point p = t.map(o.origin + run.positions[i]);
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) > 1e7f ||
          std::fabs(p.y) > 1e7f) {
        continue;
      }
      // Glyphs are placed on a quarter-pixel grid across and on whole pixels down. Four horizontal
      // phases keep the spacing of a line of text even (whole-pixel pens would round each advance
      // and make gaps uneven) while caching at most four masks per glyph and size; vertically the
      // baseline is snapped so the light hinting's crisp horizontal stems stay on pixel rows.
      int qx = static_cast<int>(std::floor(p.x * 4 + 0.5f));
      // The shift and mask split quarters the same way below zero: x 10.3 gives qx 41, so pen 10
      // and phase 1; x -0.3 gives qx -1, so pen -1 and phase 3, which is -0.25.
      int penX = qx >> 2;
      int sub = qx & 3;
      int penY = static_cast<int>(std::floor(p.y + 0.5f));
      const GlyphMask& g = run.font->glyphMask(run.glyphs[i], sizePx, sub);
      IRect box = IRect::fromXYWH(penX + g.left, penY + g.top, g.width, g.height);
      IRect r = box.intersected(clip);
      for (int y = r.top; y < r.bottom; ++y) {
        const uint8_t* cov =
            g.coverage.data() + static_cast<size_t>(y - box.top) * g.width + (r.left - box.left);
        _blitCoverage(shader, y, r.left, r.width(), cov);
      }
    }
  }

  template <typename Op>
  bool _culled(const Op& o) {
    // Runs before a path or shader is built. The bounds must take in whatever the op paints, or
    // visible parts could be lost.
    return !deviceBounds(localBounds(o), _state().transform).intersects(_state().clip);
  }

  void _fill(const Path& path, const Paint& paint) {
    const State& s = _state();
    if (s.clip.isEmpty()) return;
    Shader shader(paint, s.transform);
    for (const RowSpan& sp : _coverage.spans(path.transformed(s.transform), s.clip, _rasterizer)) {
      _blitSpan(shader, sp.y, sp.x, sp.length, sp.coverage);
    }
  }

  // The pixels of device row y in whatever is drawn into now (the innermost layer or the frame).
  uint32_t* _targetRow(int y, int x) {
    if (_layers.empty()) return _framebuffer.row(y) + x;
    Layer& l = _layers.back();
    return l.pixels.row(y - l.bounds.top) + (x - l.bounds.left);
  }

  void _blitSpan(const Shader& shader, int y, int x, int len, uint8_t cov) {
    if (len <= 0) return;
    uint32_t* d = _targetRow(y, x);
    const uint8_t* m = _state().mask ? _state().mask->at(x, y) : nullptr;
    if (!shader.isGradient()) {
      uint32_t s = cov == 255 ? shader.solid() : scalePixel(shader.solid(), cov);
      if (m) {
        for (int i = 0; i < len; ++i) {
          if (m[i]) d[i] = blendOver(m[i] == 255 ? s : scalePixel(s, m[i]), d[i]);
        }
      } else if ((s >> 24) == 255) {
        // Alpha 255 means nothing below shows through, so the run is overwritten without blending.
        std::fill_n(d, len, s);
      } else if (s != 0) {
        for (int i = 0; i < len; ++i) d[i] = blendOver(s, d[i]);
      }
      return;
    }
    float base = shader.rowBase(y);
    for (int i = 0; i < len; ++i) {
      uint32_t k = m ? mul255(cov, m[i]) : cov;
      if (k) d[i] = blendOver(scalePixel(shader.at(base, x + i), k), d[i]);
    }
  }

  // Takes a coverage byte per pixel, so the colour cannot be scaled once for the run. cov[0]
  // belongs to pixel x, and the caller must clip the run beforehand.
  void _blitCoverage(const Shader& shader, int y, int x, int len, const uint8_t* cov) {
    uint32_t* d = _targetRow(y, x);
    const uint8_t* m = _state().mask ? _state().mask->at(x, y) : nullptr;
    float base = shader.isGradient() ? shader.rowBase(y) : 0;
    for (int i = 0; i < len; ++i) {
      uint32_t k = m ? mul255(cov[i], m[i]) : cov[i];
      if (!k) continue;
      uint32_t s = shader.isGradient() ? shader.at(base, x + i) : shader.solid();
      d[i] = blendOver(k == 255 ? s : scalePixel(s, k), d[i]);
    }
  }

  void _restore() {
    State s = std::move(_states.back());
    _states.pop_back();
    if (!s.beganLayer) return;
    Layer layer = std::move(_layers.back());
    // Popped before _targetRow is called, so the target is the layer below or the frame. The
    // rounded mask is not applied again: what was drawn in the layer has already passed through
    // it.
    _layers.pop_back();
    // 0.5 becomes 128; an opacity that rounds to 0 drops the layer unseen.
    auto k = static_cast<uint32_t>(std::floor(layer.opacity * 255 + 0.5f));
    if (k == 0) return;
    for (int y = layer.bounds.top; y < layer.bounds.bottom; ++y) {
      const uint32_t* src = layer.pixels.row(y - layer.bounds.top);
      uint32_t* d = _targetRow(y, layer.bounds.left);
      for (int x = 0; x < layer.bounds.width(); ++x) {
        if (src[x]) d[x] = blendOver(k == 255 ? src[x] : scalePixel(src[x], k), d[x]);
      }
    }
  }

  // A copied beganLayer flag would make a plain save's restore pop a layer that is not its own.
  static State _withoutLayer(const State& s) {
    State copy = s;
    copy.beganLayer = false;
    return copy;
  }

  static Rect _clampRect(Rect r) {
    constexpr float kLimit = 1 << 24;
    return {std::clamp(r.left, -kLimit, kLimit), std::clamp(r.top, -kLimit, kLimit),
            std::clamp(r.right, -kLimit, kLimit), std::clamp(r.bottom, -kLimit, kLimit)};
  }

  Framebuffer& _framebuffer;
  CoverageRasterizer& _rasterizer;
  CoverageCache& _coverage;
  std::vector<State> _states;
  std::vector<Layer> _layers;
};

}  // namespace

void Renderer::_paint(const DisplayList& list, Framebuffer& target, const IRect& clip,
                      size_t firstVisible) {
  Replay replay(target, clip, _rasterizer, _coverage);
  replay.run(list, firstVisible);
}

void Renderer::render(const DisplayList& list, Framebuffer& target, Color background) {
  IRect all = target.bounds();
  render(list, target, background, std::span<const IRect>(&all, 1));
}

void Renderer::render(const DisplayList& list, Framebuffer& target, Color background,
                      std::span<const IRect> damage) {
  uint32_t clear = premultiply(background);
  for (const IRect& r : mergeDamage(damage)) {
    IRect clip = r.intersected(target.bounds());
    if (clip.isEmpty()) continue;
    // Looked up per rectangle, as an op may fill one and miss another.
    const std::optional<size_t> cover = Cover(clip).find(list);
    // Painted over opaquely, the cleared pixels would never be seen.
    if (!cover) target.fill(clip, clear);
    _paint(list, target, clip, cover.value_or(0));
    target.addDamage(clip);
  }
}

}  // namespace engine
