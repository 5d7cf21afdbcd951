/*
 * Stacks removable layers over the application's content and supplies the pieces popups are made
 * of. OverlayState owns the entries and builds them in insertion order above the child, while each
 * entry points back to its host so that it can remove itself. A modal insertion remembers the
 * focused node, and the removal gives focus back to it after the next frame. Anchored views
 * position a popup next to a rectangle, and barriers take the presses around it.
 */
#include "toolkit/src/widgets/overlay.h"

#include <algorithm>

#include "toolkit/src/core/app.h"
#include "toolkit/src/core/pointer_listener.h"
#include "toolkit/src/engine/canvas.h"
#include "toolkit/src/widgets/stack.h"

namespace toolkit {

// The host is null once the entry was removed or the overlay was disposed, so a repeated call does
// nothing.
void OverlayEntry::remove() {
  if (_host) _host->remove(*this);
}

std::unique_ptr<StateBase> OverlayView::createState() const {
  return std::make_unique<OverlayState>();
}

std::shared_ptr<OverlayEntry> OverlayState::insert(std::function<ViewPtr(BuildContext&)> builder,
                                                   bool modal,
                                                   std::shared_ptr<FocusNode> previousFocus) {
  auto entry = std::make_shared<OverlayEntry>();
  entry->_builder = std::move(builder);
  entry->_modal = modal;
  entry->_id = _nextId++;
  entry->_host = this;
  // A node given by the caller wins over the one focused now. It is read before the entry is
  // added, because the new layer may take the focus for itself.
  if (modal && !previousFocus) {
    if (FocusNode* focused = context().app().focusedNode(); focused && focused->element()) {
      previousFocus = static_cast<FocusElement*>(focused->element())->nodePtr();
    }
  }
  entry->_previousFocus = previousFocus;
  setState([&] { _entries.push_back(entry); });
  return entry;
}

void OverlayState::remove(OverlayEntry& entry) {
  auto it = std::find_if(_entries.begin(), _entries.end(),
                         [&](const auto& e) { return e.get() == &entry; });
  if (it == _entries.end()) return;
  // Keeps the entry alive through the rest of this method, as the erase may drop the last owning
  // reference to it.
  auto keep = *it;
  keep->_host = nullptr;
  setState([&] { _entries.erase(it); });
  // The entry holds the node weakly: if the node has gone in the meantime, no focus is requested.
  // The callback then holds it strongly until it has run.
  if (auto previous = keep->_previousFocus.lock()) {
    // After the rebuild that removes the entry (and the focus inside it).
    context().app().addPostFrameCallback([previous] { previous->requestFocus(); });
  }
}

ViewPtr OverlayState::build(BuildContext&) {
  std::vector<ViewPtr> layers;
  layers.reserve(_entries.size() + 1);
  layers.push_back(view().child());
  for (const auto& e : _entries) {
    // The builder must not keep a removed entry alive; if the entry is gone by the time it runs,
    // it returns no view.
    std::weak_ptr<OverlayEntry> weak = e;
    ViewPtr content = make<Builder>([weak](BuildContext& c) -> ViewPtr {
      auto entry = weak.lock();
      return entry && entry->_builder ? entry->_builder(c) : nullptr;
    });
    if (e->_modal) content = FocusScope(std::move(content));
    // Keys come from ids that are not reused, so they do not depend on the position: with entries
    // 1, 2 and 3, removing 2 leaves overlay-1 and overlay-3 unchanged.
    layers.push_back(Keyed("overlay-" + std::to_string(e->_id), std::move(content)));
  }
  return Stack(std::move(layers));
}

// Callers may still hold entries, so their host pointers are cleared before this state goes away.
void OverlayState::dispose() {
  for (auto& e : _entries) e->_host = nullptr;
  _entries.clear();
}

OverlayState* overlayOf(const BuildContext& context) {
  return findAncestorState<OverlayState>(context);
}

namespace {

// Fills the whole overlay and offsets its child within it, so the anchor and the child's offset
// share one coordinate system.
class AnchoredView final : public RenderView {
 public:
  AnchoredView(Rect anchor, Placement placement, float gap, float margin, ViewPtr child)
      : RenderView({std::move(child)}),
        _anchor(anchor),
        _placement(placement),
        _gap(gap),
        _margin(margin) {}

  Size layout(RenderElement& self, const Constraints& constraints) const override {
    const Size area = constraints.biggest();
    if (self.childCount() == 0) return area;
    // As wide as the content likes; only what would not fit the window is made to wrap.
    const float room = std::max(0.f, area.width - 2 * _margin);
    const float tall = std::max(0.f, area.height - 2 * _margin);
    Size s = self.child(0).layout({0, kInfinity, 0, tall});
    if (s.width > room) s = self.child(0).layout({0, room, 0, tall});
    float x = 0, y = 0;
    switch (_placement) {
      case Placement::kBelowCentered:
        x = _anchor.center().x - s.width / 2;
        y = _anchor.bottom() + _gap;
        // Flips above the anchor when the bottom margin would be crossed. With area height 600,
        // margin 8, gap 2, an anchor from 520 to 560 and a child 100 high, 562 + 100 exceeds 592,
        // so y becomes 520 - 2 - 100 = 418.
        if (y + s.height > area.height - _margin) y = _anchor.y - _gap - s.height;
        break;
      case Placement::kBelowEnd:
        x = _anchor.right() - s.width;
        y = _anchor.bottom() + _gap;
        if (y + s.height > area.height - _margin) y = _anchor.y - _gap - s.height;
        break;
      case Placement::kAt:
        x = _anchor.x;
        y = _anchor.y;
        if (y + s.height > area.height - _margin) y = _anchor.y - s.height;
        break;
    }
    // std::clamp needs a lower bound no greater than the upper one, which the inner max ensures. A
    // child too large for the area starts at the margin.
    x = std::clamp(x, _margin, std::max(_margin, area.width - _margin - s.width));
    y = std::clamp(y, _margin, std::max(_margin, area.height - _margin - s.height));
    self.child(0).setOffset({x, y});
    return area;
  }

 private:
  Rect _anchor;
  Placement _placement;
  float _gap;
  float _margin;
};

class BarrierView final : public RenderView {
 public:
  explicit BarrierView(Color color) : _color(color) {}
  void paint(RenderElement& self, PaintContext& context, Point origin) const override {
    if (_color.alpha() > 0) {
      context.canvas.fillRect(Rect::fromPointSize(origin, self.size()), Paint::solid(_color));
    }
  }
  Size layout(RenderElement&, const Constraints& constraints) const override {
    return constraints.biggest();
  }
  // Hits count even when nothing is painted, so a transparent barrier still covers what lies
  // below.
  bool hitTestSelf(const RenderElement&, Point) const override { return true; }

 private:
  Color _color;
};

}  // namespace

ViewPtr Anchored(Rect anchor, Placement placement, float gap, ViewPtr child, float margin) {
  return make<AnchoredView>(anchor, placement, gap, margin, std::move(child));
}

ViewPtr Barrier(Color color, std::function<void()> onTap) {
  PointerHandlers h;
  // Claims each press, whichever the button; onTap waits for the release and runs only if that is
  // still inside.
  h.onDown = [](const PointerEvent&, Point) { return true; };
  h.onUp = [onTap = std::move(onTap)](const PointerEvent&, Point, bool inside) {
    if (inside && onTap) onTap();
  };
  h.onWheel = [](const PointerEvent&) { return true; };
  return PointerListener(std::move(h), make<BarrierView>(color));
}

}  // namespace toolkit
