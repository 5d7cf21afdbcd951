/*
 * Scrolls a child of unlimited height inside a clipped viewport with a draggable bar. The state
 * owns the offset and passes it to a new ViewportView at each build, whose layout writes the
 * measured heights into a shared ScrollMetrics. The wheel and drag handlers read those heights
 * back to limit the offset, so they work with the sizes of the latest layout. Changes made by them
 * go through _scrollTo, which also tells an inherited ScrollObserver.
 */
#include "toolkit/src/widgets/scroll_view.h"

#include <algorithm>
#include <memory>

#include "toolkit/src/core/pointer_listener.h"
#include "toolkit/src/engine/canvas.h"
#include "toolkit/src/theme/theme_data.h"
#include "toolkit/src/widgets/padding.h"

namespace toolkit {

namespace {

constexpr float kBarWidth = 8;
// Wider than the drawn bar, so that the thin thumb is easier to grab.
constexpr float kBarHitWidth = 14;

struct ScrollMetrics {
  float viewport = 0;
  float content = 0;
  float maxOffset() const { return std::max(0.f, content - viewport); }
  // The thumb's top and height in the viewport, for an offset.
  std::pair<float, float> thumb(float offset) const {
    // The thumb's share of the viewport equals the viewport's share of the content, but is at
    // least 24. For a viewport of 400 and content of 1600 the height is 100 and the range 300; at
    // offset 600 of 1200 the top is 150. The inner max avoids dividing by zero before the first
    // layout.
    const float h = std::max(24.f, viewport * viewport / std::max(content, 1.f));
    const float range = viewport - h;
    const float top = maxOffset() > 0 ? range * offset / maxOffset() : 0;
    return {top, h};
  }
};

class ViewportView final : public RenderView {
 public:
  ViewportView(ViewPtr child, float offset, bool barActive, std::shared_ptr<ScrollMetrics> metrics)
      : RenderView({std::move(child)}),
        _offset(offset),
        _barActive(barActive),
        _metrics(std::move(metrics)) {}

  Size layout(RenderElement& self, const Constraints& c) const override {
    const Size content = self.child(0).layout({c.minWidth, c.maxWidth, 0, kInfinity});
    const Size size = c.constrain({content.width, content.height});
    _metrics->viewport = size.height;
    _metrics->content = content.height;
    // Clamped again here because the offset was chosen with the previous layout's heights, and the
    // content may have shrunk since.
    self.child(0).setOffset({0, -std::clamp(_offset, 0.f, _metrics->maxOffset())});
    return size;
  }

  void paint(RenderElement& self, PaintContext& context, Point origin) const override {
    const Rect box = Rect::fromPointSize(origin, self.size());
    context.canvas.save();
    context.canvas.clipRect(box);
    self.paintChildren(context, origin);
    // Ends the clip; the thumb comes after the children so that it is drawn over them.
    context.canvas.restore();
    if (_metrics->maxOffset() <= 0) return;
    const ColorScheme& cs = themeOf(self).colors;
    const auto [top, h] = _metrics->thumb(std::clamp(_offset, 0.f, _metrics->maxOffset()));
    const float w = _barActive ? kBarWidth : kBarWidth / 2;
    const Rect thumb{box.right() - w - 2, box.y + top + 2, w, h - 4};
    context.canvas.fillRoundedRect(thumb, Radii::all(w / 2),
                                   Paint::solid(cs.onSurface.withOpacity(_barActive ? 0.5 : 0.3)));
  }

 private:
  float _offset;
  bool _barActive;
  std::shared_ptr<ScrollMetrics> _metrics;
};

class ScrollViewState final : public State<ScrollViewView> {
 public:
  ViewPtr build(BuildContext&) override {
    const float maxOffset = _metrics->maxOffset();
    // Before the first layout the content height is 0 and so is the maximum; clamping then would
    // throw away the offset.
    if (_metrics->content > 0) _offset = std::clamp(_offset, 0.f, maxOffset);
    PointerHandlers h;
    h.onWheel = [this](const PointerEvent& e) {
      const float before = _offset;
      _scrollTo(_offset + e.scroll.y * view().props().wheelStep);
      // Still true at either end of the range as long as the content overflows; false when
      // everything fits.
      return _offset != before || _metrics->maxOffset() > 0;
    };
    h.onMove = [this](const PointerEvent&, Point local) {
      if (!_dragging) return;
      const auto [top, thumbHeight] = _metrics->thumb(_offset);
      (void)top;
      const float range = _metrics->viewport - thumbHeight;
      // Scales pointer travel to content travel: with a range of 300 and a maximum offset of 1200,
      // 30 pixels of drag scroll by 120. A viewport of 24 or less leaves no range, and the drag is
      // skipped.
      if (range > 0)
        _scrollTo(_dragOffset + (local.y - _dragStart) * _metrics->maxOffset() / range);
    };
    h.onDown = [this](const PointerEvent& e, Point local) {
      if (e.button != 1 || _metrics->maxOffset() <= 0) return false;
      if (local.x < context().size().width - kBarHitWidth) return false;
      const auto [top, thumbHeight] = _metrics->thumb(_offset);
      if (local.y < top || local.y > top + thumbHeight) {
        // A click on the track pages towards it.
        _scrollTo(_offset + (local.y < top ? -1.f : 1.f) * _metrics->viewport * 0.9f);
      }
      // Taken after any paging, so a drag that follows a track click goes on from the new offset.
      setState([&] {
        _dragging = true;
        _dragStart = local.y;
        _dragOffset = _offset;
      });
      return true;
    };
    h.onUp = [this](const PointerEvent&, Point, bool) { setState([this] { _dragging = false; }); };
    ViewPtr content = view().props().child;
    const EdgeInsets& pad = view().props().padding;
    if (pad.horizontal() > 0 || pad.vertical() > 0) content = Padding(pad, std::move(content));
    return PointerListener(std::move(h),
                           make<ViewportView>(std::move(content), _offset, _dragging, _metrics));
  }

 private:
  void _scrollTo(float offset) {
    const float clamped = std::clamp(offset, 0.f, _metrics->maxOffset());
    // Without a change there is no rebuild and the observer hears nothing.
    if (clamped == _offset) return;
    setState([&] { _offset = clamped; });
    if (const auto* observer = context().inherited<ScrollObserver>()) {
      if (observer->onOffset) observer->onOffset(_offset);
    }
  }

  float _offset = 0;
  bool _dragging = false;
  // Pointer position and offset at the press. Each move is computed from these two, not from the
  // previous move, so clamping at an end does not shift the thumb against the pointer.
  float _dragStart = 0;
  float _dragOffset = 0;
  std::shared_ptr<ScrollMetrics> _metrics = std::make_shared<ScrollMetrics>();
};

}  // namespace

std::unique_ptr<StateBase> ScrollViewView::createState() const {
  return std::make_unique<ScrollViewState>();
}

ViewPtr ScrollView(ScrollViewProps props) { return make<ScrollViewView>(std::move(props)); }

}  // namespace toolkit
