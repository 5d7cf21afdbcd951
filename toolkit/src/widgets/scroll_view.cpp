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
constexpr float kBarHitWidth = 14;

struct ScrollMetrics {
  float viewport = 0;
  float content = 0;
  float maxOffset() const { return std::max(0.f, content - viewport); }
  // The thumb's top and height in the viewport, for an offset.
  std::pair<float, float> thumb(float offset) const {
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
        offset_(offset),
        barActive_(barActive),
        metrics_(std::move(metrics)) {}

  Size layout(RenderElement& self, const Constraints& c) const override {
    const Size content = self.child(0).layout({c.minWidth, c.maxWidth, 0, kInfinity});
    const Size size = c.constrain({content.width, content.height});
    metrics_->viewport = size.height;
    metrics_->content = content.height;
    self.child(0).setOffset({0, -std::clamp(offset_, 0.f, metrics_->maxOffset())});
    return size;
  }

  void paint(RenderElement& self, PaintContext& context, Point origin) const override {
    const Rect box = Rect::fromPointSize(origin, self.size());
    context.canvas.save();
    context.canvas.clipRect(box);
    self.paintChildren(context, origin);
    context.canvas.restore();
    if (metrics_->maxOffset() <= 0) return;
    const ColorScheme& cs = themeOf(self).colors;
    const auto [top, h] = metrics_->thumb(std::clamp(offset_, 0.f, metrics_->maxOffset()));
    const float w = barActive_ ? kBarWidth : kBarWidth / 2;
    const Rect thumb{box.right() - w - 2, box.y + top + 2, w, h - 4};
    context.canvas.fillRoundedRect(thumb, Radii::all(w / 2),
                                   Paint::solid(cs.onSurface.withOpacity(barActive_ ? 0.5 : 0.3)));
  }

 private:
  float offset_;
  bool barActive_;
  std::shared_ptr<ScrollMetrics> metrics_;
};

class ScrollViewState final : public State<ScrollViewView> {
 public:
  ViewPtr build(BuildContext&) override {
    const float maxOffset = metrics_->maxOffset();
    if (metrics_->content > 0) offset_ = std::clamp(offset_, 0.f, maxOffset);
    PointerHandlers h;
    h.onWheel = [this](const PointerEvent& e) {
      const float before = offset_;
      scrollTo(offset_ + e.scroll.y * view().props().wheelStep);
      return offset_ != before || metrics_->maxOffset() > 0;
    };
    h.onMove = [this](const PointerEvent&, Point local) {
      if (!dragging_) return;
      const auto [top, thumbHeight] = metrics_->thumb(offset_);
      (void)top;
      const float range = metrics_->viewport - thumbHeight;
      if (range > 0) scrollTo(dragOffset_ + (local.y - dragStart_) * metrics_->maxOffset() / range);
    };
    h.onDown = [this](const PointerEvent& e, Point local) {
      if (e.button != 1 || metrics_->maxOffset() <= 0) return false;
      if (local.x < context().size().width - kBarHitWidth) return false;
      const auto [top, thumbHeight] = metrics_->thumb(offset_);
      if (local.y < top || local.y > top + thumbHeight) {
        // A click on the track pages towards it.
        scrollTo(offset_ + (local.y < top ? -1.f : 1.f) * metrics_->viewport * 0.9f);
      }
      setState([&] {
        dragging_ = true;
        dragStart_ = local.y;
        dragOffset_ = offset_;
      });
      return true;
    };
    h.onUp = [this](const PointerEvent&, Point, bool) { setState([this] { dragging_ = false; }); };
    ViewPtr content = view().props().child;
    const EdgeInsets& pad = view().props().padding;
    if (pad.horizontal() > 0 || pad.vertical() > 0) content = Padding(pad, std::move(content));
    return PointerListener(std::move(h),
                           make<ViewportView>(std::move(content), offset_, dragging_, metrics_));
  }

 private:
  void scrollTo(float offset) {
    const float clamped = std::clamp(offset, 0.f, metrics_->maxOffset());
    if (clamped == offset_) return;
    setState([&] { offset_ = clamped; });
    if (const auto* observer = context().inherited<ScrollObserver>()) {
      if (observer->onOffset) observer->onOffset(offset_);
    }
  }

  float offset_ = 0;
  bool dragging_ = false;
  float dragStart_ = 0;
  float dragOffset_ = 0;
  std::shared_ptr<ScrollMetrics> metrics_ = std::make_shared<ScrollMetrics>();
};

}  // namespace

std::unique_ptr<StateBase> ScrollViewView::createState() const {
  return std::make_unique<ScrollViewState>();
}

ViewPtr ScrollView(ScrollViewProps props) { return make<ScrollViewView>(std::move(props)); }

}  // namespace toolkit
