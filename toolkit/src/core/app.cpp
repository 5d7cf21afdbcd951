#include "toolkit/src/core/app.h"

#include <algorithm>

#include "toolkit/src/core/focus.h"
#include "toolkit/src/core/pointer_listener.h"
#include "toolkit/src/engine/canvas.h"
#include "toolkit/src/engine/engine.h"

namespace toolkit {

namespace {

const PointerHandlers* handlersOf(const Element* e) {
  if (auto* v = dynamic_cast<const PointerListenerView*>(&e->view())) return &v->handlers();
  return nullptr;
}

Point localOf(const Element* e, Point global) { return global - e->globalPosition(); }

class IgnorePointerElement final : public RenderElement {
 public:
  bool hitTest(Point, HitTestResult&) override { return false; }
};

void collectFocusables(Element& e, std::vector<FocusElement*>& out) {
  if (auto* f = dynamic_cast<FocusElement*>(&e)) {
    if (!f->props().skipTraversal && f->props().canFocus) out.push_back(f);
  }
  e.visitChildren([&](Element& c) { collectFocusables(c, out); });
}

void findScopes(Element& e, std::vector<Element*>& out) {
  if (dynamic_cast<FocusScopeElement*>(&e)) out.push_back(&e);
  e.visitChildren([&](Element& c) { findScopes(c, out); });
}

bool isInside(const Element* e, const Element* ancestor) {
  for (; e; e = e->parent()) {
    if (e == ancestor) return true;
  }
  return false;
}

}  // namespace

std::unique_ptr<Element> IgnorePointerView::createElement() const {
  return std::make_unique<IgnorePointerElement>();
}

ViewPtr IgnorePointer(ViewPtr child) { return make<IgnorePointerView>(std::move(child)); }

App::App(Engine& engine, ProviderContainer& container) : engine_(engine), container_(container) {}

App::~App() { shutdown(); }

void App::run(ViewPtr root) {
  rootView_ = std::move(root);
  markNeedsBuild();
}

void App::requestFrameOnce() {
  if (frameRequested_) return;
  frameRequested_ = true;
  engine_.requestFrame();
}

void App::markNeedsBuild() {
  if (shutDown_) return;
  needsBuild_ = true;
  requestFrameOnce();
}

void App::requestAnimationFrame(Element* element) {
  if (shutDown_) return;
  if (std::find(animating_.begin(), animating_.end(), element) == animating_.end()) {
    animating_.push_back(element);
  }
  if (animationTimer_ != 0) return;
  const std::int64_t delay =
      std::max<std::int64_t>(0, frameTime_ + kFrameIntervalMicros - engine_.nowMicros());
  animationTimer_ = engine_.startTimer(delay, [this] {
    animationTimer_ = 0;
    // A tick may ask for the next one; that one waits for the next frame interval. Ticks only
    // mark elements, so none goes away while they run.
    ticking_.swap(animating_);
    for (Element* e : ticking_) e->animationTick();
    ticking_.clear();
  });
}

void App::scheduleBuild(Element* element) {
  if (shutDown_) return;
  dirty_.push_back(element);
  requestFrameOnce();
}

void App::schedulePaint(Element* element) {
  if (shutDown_) return;
  if (std::find(paintDirty_.begin(), paintDirty_.end(), element) == paintDirty_.end()) {
    paintDirty_.push_back(element);
  }
  requestFrameOnce();
}

void App::addPostFrameCallback(std::function<void()> callback) {
  postFrame_.push_back(std::move(callback));
  markNeedsBuild();
}

bool App::buildDirty() {
  bool built = false;
  // A build may mark further elements; they are built in this frame too.
  while (!dirty_.empty()) {
    building_.swap(dirty_);
    std::sort(building_.begin(), building_.end(),
              [](const Element* a, const Element* b) { return a->depth() < b->depth(); });
    // By index: an element unmounted by an earlier build is nulled here by forget().
    for (std::size_t i = 0; i < building_.size(); ++i) {
      Element* e = building_[i];
      if (!e || !e->needsBuild()) continue;
      noteRebuilt();
      e->rebuild();
      built = true;
    }
    building_.clear();
  }
  return built;
}

void App::paintAll(EngineCanvas* canvas) {
  Canvas c(engine_.api(), canvas);
  PaintContext context{c, *this};
  root_->paint(context, {});
}

bool App::paintGroups(EngineCanvas* canvas) {
  Canvas c(engine_.api(), canvas);
  PaintContext context{c, *this};
  for (Element* e : paintDirty_) {
    if (!c.repaintGroup(e->paintGroup())) {
      stats_.painted = 0;
      return false;
    }
    e->paint(context, e->paintOrigin());
  }
  return true;
}

void App::drawFrame(EngineCanvas* canvas, const EngineViewMetrics& metrics) {
  if (shutDown_ || !rootView_) return;
  frameRequested_ = false;
  inFrame_ = true;
  stats_ = {};
  frameTime_ = engine_.nowMicros();
  const Size size{static_cast<float>(metrics.width), static_cast<float>(metrics.height)};
  bool relayout = !laidOut_ || size.width != viewSize_.width || size.height != viewSize_.height;
  viewSize_ = size;
  if (!root_) {
    needsBuild_ = false;
    root_ = rootView_->createElement();
    root_->mount(nullptr, this, rootView_);
    relayout = true;
  } else if (needsBuild_) {
    needsBuild_ = false;
    forceUpdates(+1);
    root_->update(rootView_);
    forceUpdates(-1);
    relayout = true;
  }
  if (buildDirty()) relayout = true;
  if (relayout) {
    root_->layout(Constraints::tight(size));
    laidOut_ = true;
  }
  // Where only retained groups changed, only they are drawn; anything else draws it all.
  stats_.groupsOnly = !relayout && !paintDirty_.empty() && paintGroups(canvas);
  if (!stats_.groupsOnly) paintAll(canvas);
  paintDirty_.clear();
  ++frameCount_;
  inFrame_ = false;
  // Content may have moved under a resting pointer.
  if (relayout) updateHover();
  auto callbacks = std::move(postFrame_);
  postFrame_.clear();
  for (auto& cb : callbacks) cb();
}

void App::shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  if (animationTimer_ != 0) engine_.cancelTimer(std::exchange(animationTimer_, 0));
  if (root_) {
    root_->unmount();
    root_.reset();
  }
  postFrame_.clear();
}

void App::handleEvent(const EngineEvent& e) {
  if (shutDown_) return;
  PointerEvent p;
  p.position = {static_cast<float>(e.x), static_cast<float>(e.y)};
  p.modifiers = e.modifiers;
  p.button = static_cast<int>(e.button);
  switch (e.type) {
    case ENGINE_EVENT_POINTER_MOVE:
    case ENGINE_EVENT_POINTER_ENTER:
      p.kind = PointerKind::kMove;
      return handlePointer(p);
    case ENGINE_EVENT_POINTER_DOWN:
      p.kind = PointerKind::kDown;
      return handlePointer(p);
    case ENGINE_EVENT_POINTER_UP:
      p.kind = PointerKind::kUp;
      return handlePointer(p);
    case ENGINE_EVENT_POINTER_LEAVE:
      p.kind = PointerKind::kLeave;
      return handlePointer(p);
    case ENGINE_EVENT_WHEEL:
      p.kind = PointerKind::kWheel;
      p.scroll = {static_cast<float>(e.scrollX), static_cast<float>(e.scrollY)};
      return handlePointer(p);
    case ENGINE_EVENT_KEY_DOWN:
    case ENGINE_EVENT_KEY_REPEAT:
    case ENGINE_EVENT_KEY_UP: {
      KeyEvent k;
      k.kind = e.type == ENGINE_EVENT_KEY_DOWN     ? KeyKind::kDown
               : e.type == ENGINE_EVENT_KEY_REPEAT ? KeyKind::kRepeat
                                                   : KeyKind::kUp;
      k.key = e.key;
      k.modifiers = e.modifiers;
      return handleKey(k);
    }
    case ENGINE_EVENT_FONTS:
      ++textGeneration_;
      return markNeedsBuild();
    case ENGINE_EVENT_METRICS:
    case ENGINE_EVENT_BRIGHTNESS:
    case ENGINE_EVENT_LOCALE:
      return markNeedsBuild();
    default:
      return;
  }
}

std::vector<Element*> App::hitTest(Point position) const {
  HitTestResult result;
  if (root_) root_->hitTest(position - root_->offset(), result);
  return std::move(result.path);
}

void App::updateHover() {
  std::vector<Element*> now;
  if (pointerInside_) {
    for (Element* e : hitTest(pointer_)) {
      if (handlersOf(e)) now.push_back(e);
    }
  }
  // Handlers only ask for a rebuild, so no element goes away while they run. Exits innermost
  // first, then enters outermost first.
  const std::vector<Element*> before = std::exchange(hovered_, now);
  for (Element* e : before) {
    if (std::find(now.begin(), now.end(), e) != now.end()) continue;
    if (const auto* h = handlersOf(e); h && h->onExit) h->onExit();
  }
  for (auto it = now.rbegin(); it != now.rend(); ++it) {
    if (std::find(before.begin(), before.end(), *it) != before.end()) continue;
    if (const auto* h = handlersOf(*it); h && h->onEnter) h->onEnter();
  }
}

void App::handlePointer(const PointerEvent& event) {
  pointer_ = event.position;
  switch (event.kind) {
    case PointerKind::kLeave:
      pointerInside_ = false;
      updateHover();
      return;
    case PointerKind::kMove:
    case PointerKind::kEnter:
      pointerInside_ = true;
      updateHover();
      if (captured_) {
        if (const auto* h = handlersOf(captured_); h && h->onMove) {
          h->onMove(event, localOf(captured_, event.position));
        }
      }
      return;
    case PointerKind::kDown: {
      pointerInside_ = true;
      captured_ = nullptr;
      // Elements go away only in a frame, so the path stays valid while the handlers run.
      for (Element* e : hitTest(event.position)) {
        const auto* h = handlersOf(e);
        if (!h) continue;
        const Point local = localOf(e, event.position);
        if (h->onDownObserve) h->onDownObserve(event, local);
        if (!captured_ && h->onDown && h->onDown(event, local)) captured_ = e;
      }
      return;
    }
    case PointerKind::kUp: {
      Element* target = std::exchange(captured_, nullptr);
      if (!target) return;
      if (const auto* h = handlersOf(target); h && h->onUp) {
        const auto path = hitTest(event.position);
        const bool inside = std::find(path.begin(), path.end(), target) != path.end();
        h->onUp(event, localOf(target, event.position), inside);
      }
      return;
    }
    case PointerKind::kWheel:
      for (Element* e : hitTest(event.position)) {
        if (const auto* h = handlersOf(e); h && h->onWheel && h->onWheel(event)) return;
      }
      return;
  }
}

Element* App::activeScope() const {
  if (!root_) return nullptr;
  std::vector<Element*> scopes;
  findScopes(*root_, scopes);
  return scopes.empty() ? root_.get() : scopes.back();
}

void App::handleKey(const KeyEvent& event) {
  Element* start = focused_ ? focused_->element_ : nullptr;
  Element* scope = activeScope();
  // Focus left behind under a modal scope does not take keys.
  if (start && scope && !isInside(start, scope)) start = nullptr;
  if (!start) start = scope;
  for (Element* e = start; e; e = e->parent()) {
    if (auto* f = dynamic_cast<FocusElement*>(e)) {
      if (f->props().onKey && f->props().onKey(event) == KeyResult::kHandled) return;
    }
    if (e == scope) break;
  }
  if (event.key == keys::kTab && event.isPress()) traverseFocus(!event.has(kShift));
}

void App::setFocus(FocusNode* node) {
  if (focused_ == node) return;
  focused_ = node;
  markNeedsBuild();
}

FocusNode* App::focusedNodeInScopeOf(const Element& element) const {
  if (!focused_ || !focused_->element_) return nullptr;
  const Element* scopeOfElement = element.findAncestor<FocusScopeElement>();
  const Element* scopeOfFocus = focused_->element_->findAncestor<FocusScopeElement>();
  return scopeOfElement == scopeOfFocus ? focused_ : nullptr;
}

void App::traverseFocus(bool forward) {
  Element* scope = activeScope();
  if (!scope) return;
  std::vector<FocusElement*> order;
  collectFocusables(*scope, order);
  if (order.empty()) return;
  auto it = std::find_if(order.begin(), order.end(),
                         [&](FocusElement* f) { return focused_ && &f->node() == focused_; });
  std::size_t next;
  if (it == order.end()) {
    next = forward ? 0 : order.size() - 1;
  } else {
    const std::size_t i = static_cast<std::size_t>(it - order.begin());
    next = forward ? (i + 1) % order.size() : (i + order.size() - 1) % order.size();
  }
  setFocus(&order[next]->node());
}

void App::forget(Element* element) {
  std::erase(hovered_, element);
  if (captured_ == element) captured_ = nullptr;
  std::erase(dirty_, element);
  std::erase(paintDirty_, element);
  std::erase(animating_, element);
  std::replace(building_.begin(), building_.end(), element, static_cast<Element*>(nullptr));
}

}  // namespace toolkit
