#pragma once

#include <functional>

#include "toolkit/src/core/events.h"
#include "toolkit/src/core/view_kinds.h"

namespace toolkit {

// Pointer callbacks for a region. A press goes to every listener under the pointer, innermost
// first: `onDownObserve` always hears it, and the first `onDown` that returns true claims the
// pointer, so that only it hears the moves and the release that follow.
struct PointerHandlers {
  std::function<bool(const PointerEvent&, Point local)> onDown;
  std::function<void(const PointerEvent&, Point local)> onDownObserve;
  std::function<void(const PointerEvent&, Point local)> onMove;
  // `inside`: the release happened over this region.
  std::function<void(const PointerEvent&, Point local, bool inside)> onUp;
  std::function<void()> onEnter;
  std::function<void()> onExit;
  // True when consumed; the innermost listener that consumes a wheel event takes it.
  std::function<bool(const PointerEvent&)> onWheel;
  // Takes hits anywhere in its bounds; otherwise only where its child is hit.
  bool opaque = true;
};

class PointerListenerView final : public RenderView {
 public:
  PointerListenerView(PointerHandlers handlers, ViewPtr child)
      : RenderView({std::move(child)}), _handlers(std::move(handlers)) {}
  const PointerHandlers& handlers() const { return _handlers; }
  bool hitTestSelf(const RenderElement&, Point) const override { return _handlers.opaque; }

 private:
  PointerHandlers _handlers{};
};

inline ViewPtr PointerListener(PointerHandlers handlers, ViewPtr child) {
  return make<PointerListenerView>(std::move(handlers), std::move(child));
}

// Lets no pointer event reach its subtree (tooltips, decorations over other content).
class IgnorePointerView final : public RenderView {
 public:
  explicit IgnorePointerView(ViewPtr child) : RenderView({std::move(child)}) {}
  std::unique_ptr<Element> createElement() const override;
};

ViewPtr IgnorePointer(ViewPtr child);

}  // namespace toolkit
