#include "toolkit/src/widgets/overlay.h"

#include <algorithm>

#include "toolkit/src/core/app.h"
#include "toolkit/src/core/pointer_listener.h"
#include "toolkit/src/engine/canvas.h"
#include "toolkit/src/widgets/stack.h"

namespace toolkit {

void OverlayEntry::remove() {
  if (host_) host_->remove(*this);
}

std::unique_ptr<StateBase> OverlayView::createState() const {
  return std::make_unique<OverlayState>();
}

std::shared_ptr<OverlayEntry> OverlayState::insert(std::function<ViewPtr(BuildContext&)> builder,
                                                   bool modal,
                                                   std::shared_ptr<FocusNode> previousFocus) {
  auto entry = std::make_shared<OverlayEntry>();
  entry->builder_ = std::move(builder);
  entry->modal_ = modal;
  entry->id_ = nextId_++;
  entry->host_ = this;
  if (modal && !previousFocus) {
    if (FocusNode* focused = context().app().focusedNode(); focused && focused->element()) {
      previousFocus = static_cast<FocusElement*>(focused->element())->nodePtr();
    }
  }
  entry->previousFocus_ = previousFocus;
  setState([&] { entries_.push_back(entry); });
  return entry;
}

void OverlayState::remove(OverlayEntry& entry) {
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [&](const auto& e) { return e.get() == &entry; });
  if (it == entries_.end()) return;
  auto keep = *it;
  keep->host_ = nullptr;
  setState([&] { entries_.erase(it); });
  if (auto previous = keep->previousFocus_.lock()) {
    // After the rebuild that removes the entry (and the focus inside it).
    context().app().addPostFrameCallback([previous] { previous->requestFocus(); });
  }
}

ViewPtr OverlayState::build(BuildContext&) {
  std::vector<ViewPtr> layers;
  layers.reserve(entries_.size() + 1);
  layers.push_back(view().child());
  for (const auto& e : entries_) {
    std::weak_ptr<OverlayEntry> weak = e;
    ViewPtr content = make<Builder>([weak](BuildContext& c) -> ViewPtr {
      auto entry = weak.lock();
      return entry && entry->builder_ ? entry->builder_(c) : nullptr;
    });
    if (e->modal_) content = FocusScope(std::move(content));
    layers.push_back(Keyed("overlay-" + std::to_string(e->id_), std::move(content)));
  }
  return Stack(std::move(layers));
}

void OverlayState::dispose() {
  for (auto& e : entries_) e->host_ = nullptr;
  entries_.clear();
}

OverlayState* overlayOf(const BuildContext& context) {
  return findAncestorState<OverlayState>(context);
}

namespace {

class AnchoredView final : public RenderView {
 public:
  AnchoredView(Rect anchor, Placement placement, float gap, float margin, ViewPtr child)
      : RenderView({std::move(child)}),
        anchor_(anchor),
        placement_(placement),
        gap_(gap),
        margin_(margin) {}

  Size layout(RenderElement& self, const Constraints& constraints) const override {
    const Size area = constraints.biggest();
    if (self.childCount() == 0) return area;
    // As wide as the content likes; only what would not fit the window is made to wrap.
    const float room = std::max(0.f, area.width - 2 * margin_);
    const float tall = std::max(0.f, area.height - 2 * margin_);
    Size s = self.child(0).layout({0, kInfinity, 0, tall});
    if (s.width > room) s = self.child(0).layout({0, room, 0, tall});
    float x = 0, y = 0;
    switch (placement_) {
      case Placement::kBelowCentered:
        x = anchor_.center().x - s.width / 2;
        y = anchor_.bottom() + gap_;
        if (y + s.height > area.height - margin_) y = anchor_.y - gap_ - s.height;
        break;
      case Placement::kBelowEnd:
        x = anchor_.right() - s.width;
        y = anchor_.bottom() + gap_;
        if (y + s.height > area.height - margin_) y = anchor_.y - gap_ - s.height;
        break;
      case Placement::kAt:
        x = anchor_.x;
        y = anchor_.y;
        if (y + s.height > area.height - margin_) y = anchor_.y - s.height;
        break;
    }
    x = std::clamp(x, margin_, std::max(margin_, area.width - margin_ - s.width));
    y = std::clamp(y, margin_, std::max(margin_, area.height - margin_ - s.height));
    self.child(0).setOffset({x, y});
    return area;
  }

 private:
  Rect anchor_;
  Placement placement_;
  float gap_;
  float margin_;
};

class BarrierView final : public RenderView {
 public:
  explicit BarrierView(Color color) : color_(color) {}
  void paint(RenderElement& self, PaintContext& context, Point origin) const override {
    if (color_.alpha() > 0) {
      context.canvas.fillRect(Rect::fromPointSize(origin, self.size()), Paint::solid(color_));
    }
  }
  Size layout(RenderElement&, const Constraints& constraints) const override {
    return constraints.biggest();
  }
  bool hitTestSelf(const RenderElement&, Point) const override { return true; }

 private:
  Color color_;
};

}  // namespace

ViewPtr Anchored(Rect anchor, Placement placement, float gap, ViewPtr child, float margin) {
  return make<AnchoredView>(anchor, placement, gap, margin, std::move(child));
}

ViewPtr Barrier(Color color, std::function<void()> onTap) {
  PointerHandlers h;
  h.onDown = [](const PointerEvent&, Point) { return true; };
  h.onUp = [onTap = std::move(onTap)](const PointerEvent&, Point, bool inside) {
    if (inside && onTap) onTap();
  };
  h.onWheel = [](const PointerEvent&) { return true; };
  return PointerListener(std::move(h), make<BarrierView>(color));
}

}  // namespace toolkit
