/*
 * Drives a retained tree of elements from engine callbacks. Marks for build, paint or animation
 * collect in lists and share one frame request; drawFrame then updates the tree, lays it out if
 * anything was built or resized, paints, and runs the post-frame callbacks. Pointer events go to
 * the elements found by a hit test, keys climb from the focused element to the active focus scope.
 * The lists and the routing hold plain pointers to elements, so an element that unmounts must pass
 * through forget().
 */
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
  // Returns without asking the children, so nothing below this element joins a hit path and the
  // pointer reaches what lies behind.
  bool hitTest(Point, HitTestResult&) override { return false; }
};

// Collects in tree order, which becomes the Tab order. A control that is left out still has its
// children visited.
void collectFocusables(Element& e, std::vector<FocusElement*>& out) {
  if (auto* f = dynamic_cast<FocusElement*>(&e)) {
    if (!f->props().skipTraversal && f->props().canFocus) out.push_back(f);
  }
  e.visitChildren([&](Element& c) { collectFocusables(c, out); });
}

// A parent is added before its children, so the last entry is the scope that comes latest in tree
// order; _activeScope relies on this.
void findScopes(Element& e, std::vector<Element*>& out) {
  if (dynamic_cast<FocusScopeElement*>(&e)) out.push_back(&e);
  e.visitChildren([&](Element& c) { findScopes(c, out); });
}

// An element counts as inside itself.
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

App::App(Engine& engine, ProviderContainer& container) : _engine(engine), _container(container) {}

App::~App() { shutdown(); }

void App::run(ViewPtr root) {
  _rootView = std::move(root);
  markNeedsBuild();
}

void App::_requestFrameOnce() {
  if (_frameRequested) return;
  _frameRequested = true;
  // While an animation runs its next step is less than a frame interval away: a change made
  // meanwhile is drawn with that step, so the window gets no more frames than the steps.
  if (_animationTimer != 0) {
    // _frameRequested stays set, so later marks return early; the timer callback makes the real
    // request.
    _frameWaitsForStep = true;
    return;
  }
  _engine.requestFrame();
}

void App::markNeedsBuild() {
  if (_shutDown) return;
  _needsBuild = true;
  _requestFrameOnce();
}

void App::requestAnimationFrame(Element* element) {
  if (_shutDown) return;
  // An element that asks twice before the step is still ticked once.
  if (std::find(_animating.begin(), _animating.end(), element) == _animating.end()) {
    _animating.push_back(element);
  }
  if (_animationTimer != 0) return;
  // Measured from the start of the last frame, not from now: 4,000 microseconds into the frame the
  // delay is 12,000, and after more than 16,000 it is 0.
  const std::int64_t delay =
      std::max<std::int64_t>(0, _frameTime + kFrameIntervalMicros - _engine.nowMicros());
  _stepDueMicros = _engine.nowMicros() + delay;
  _animationTimer = _engine.startTimer(delay, [this] {
    // Cleared before the ticks run; otherwise a tick that asks for another step would find a timer
    // pending and start none.
    _animationTimer = 0;
    // A tick may ask for the next one; that one waits for the next frame interval. Ticks only
    // mark elements, so none goes away while they run.
    _ticking.swap(_animating);
    for (Element* e : _ticking) e->animationTick();
    _ticking.clear();
    // Comes after the ticks because a tick may start the next timer and then mark its element;
    // that mark would otherwise wait a whole step longer.
    if (std::exchange(_frameWaitsForStep, false)) _engine.requestFrame();
  });
}

void App::scheduleBuild(Element* element) {
  if (_shutDown) return;
  // Needs no search for duplicates: the element's own dirty flag lets it in once until its build
  // starts.
  _dirty.push_back(element);
  _requestFrameOnce();
}

void App::schedulePaint(Element* element) {
  if (_shutDown) return;
  // Paint marks have no flag on the element, so repeats are filtered here.
  if (std::find(_paintDirty.begin(), _paintDirty.end(), element) == _paintDirty.end()) {
    _paintDirty.push_back(element);
  }
  _requestFrameOnce();
}

void App::addPostFrameCallback(std::function<void()> callback) {
  _postFrame.push_back(std::move(callback));
  // The mark guarantees that a frame comes, even when the application is at rest.
  markNeedsBuild();
}

bool App::_buildDirty() {
  bool built = false;
  // A build may mark further elements; they are built in this frame too.
  while (!_dirty.empty()) {
    // Leaves _dirty empty to collect the marks made by the builds of this round.
    _building.swap(_dirty);
    // Parents go first, since their build may already rebuild or remove a marked descendant, which
    // the check below then skips.
    std::sort(_building.begin(), _building.end(),
              [](const Element* a, const Element* b) { return a->depth() < b->depth(); });
    // By index: an element unmounted by an earlier build is nulled here by forget().
    for (std::size_t i = 0; i < _building.size(); ++i) {
      Element* e = _building[i];
      if (!e || !e->needsBuild()) continue;
      noteRebuilt();
      e->rebuild();
      built = true;
    }
    _building.clear();
  }
  return built;
}

void App::_paintAll(EngineCanvas* canvas) {
  Canvas c(_engine.api(), canvas);
  PaintContext context{c, *this};
  _root->paint(context, {});
}

bool App::_paintGroups(EngineCanvas* canvas) {
  Canvas c(_engine.api(), canvas);
  PaintContext context{c, *this};
  for (Element* e : _paintDirty) {
    // One refused group gives up the whole attempt. The painted count restarts because _paintAll
    // draws everything again.
    if (!c.repaintGroup(e->paintGroup())) {
      _stats.painted = 0;
      return false;
    }
    // The origin from the last whole paint still holds, as this path is taken only when no layout
    // ran.
    e->paint(context, e->paintOrigin());
  }
  return true;
}

void App::drawFrame(EngineCanvas* canvas, const EngineViewMetrics& metrics) {
  if (_shutDown || !_rootView) return;
  // Reset before any building, so that a mark made during this frame can request the next one.
  _frameRequested = false;
  _frameWaitsForStep = false;
  _inFrame = true;
  _stats = {};
  _frameTime = _engine.nowMicros();
  const Size size{static_cast<float>(metrics.width), static_cast<float>(metrics.height)};
  bool relayout = !_laidOut || size.width != _viewSize.width || size.height != _viewSize.height;
  _viewSize = size;
  if (!_root) {
    // Cleared before the mount rather than after, so a mark made while mounting is kept for the
    // next frame.
    _needsBuild = false;
    _root = _rootView->createElement();
    _root->mount(nullptr, this, _rootView);
    relayout = true;
  } else if (_needsBuild) {
    _needsBuild = false;
    // The root view is the same object as before, so without forcing, updateChild would return
    // unchanged children early and the environment change would not reach them. The two calls must
    // balance.
    forceUpdates(+1);
    _root->update(_rootView);
    forceUpdates(-1);
    relayout = true;
  }
  // Runs after the root update, which may have rebuilt marked elements already; those are passed
  // over.
  if (_buildDirty()) relayout = true;
  if (relayout) {
    // Tight constraints make the root exactly as large as the view.
    _root->layout(Constraints::tight(size));
    _laidOut = true;
  }
  // Where only retained groups changed, only they are drawn; anything else draws it all.
  _stats.groupsOnly = !relayout && !_paintDirty.empty() && _paintGroups(canvas);
  if (!_stats.groupsOnly) _paintAll(canvas);
  _paintDirty.clear();
  ++_frameCount;
  _inFrame = false;
  // Content may have moved under a resting pointer.
  if (relayout) _updateHover();
  // Taken out of the member first: a callback that registers another one adds it for the next
  // frame instead of growing the list being walked.
  auto callbacks = std::move(_postFrame);
  _postFrame.clear();
  for (auto& cb : callbacks) cb();
}

void App::shutdown() {
  if (_shutDown) return;
  // Set before the tree is unmounted, so marks made while elements go away request nothing. It
  // also makes the destructor's call harmless after an explicit shutdown.
  _shutDown = true;
  // The timer's callback captures this App, so it must not fire later.
  if (_animationTimer != 0) _engine.cancelTimer(std::exchange(_animationTimer, 0));
  if (_root) {
    // Unmounting needs the elements and this App alive, since each element calls forget(); only
    // then is the tree freed.
    _root->unmount();
    _root.reset();
  }
  _postFrame.clear();
}

void App::handleEvent(const EngineEvent& e) {
  if (_shutDown) return;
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
      // Raised before the rebuild, so that elements can tell their paragraphs are stale when they
      // are built again.
      ++_textGeneration;
      return markNeedsBuild();
    case ENGINE_EVENT_METRICS:
    case ENGINE_EVENT_BRIGHTNESS:
    case ENGINE_EVENT_LOCALE:
      return markNeedsBuild();
    default:
      return;
  }
}

// The path is innermost first and is empty before the first frame.
std::vector<Element*> App::_hitTest(Point position) const {
  HitTestResult result;
  if (_root) _root->hitTest(position - _root->offset(), result);
  return std::move(result.path);
}

void App::_updateHover() {
  std::vector<Element*> now;
  if (_pointerInside) {
    for (Element* e : _hitTest(_pointer)) {
      if (handlersOf(e)) now.push_back(e);
    }
  }
  // Handlers only ask for a rebuild, so no element goes away while they run. Exits innermost
  // first, then enters outermost first.
  const std::vector<Element*> before = std::exchange(_hovered, now);
  // An element in both lists hears nothing: going from {A, B} to {B, C} exits A and enters C only.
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
  // Kept so that drawFrame can repeat the hover test at this place after a layout.
  _pointer = event.position;
  switch (event.kind) {
    case PointerKind::kLeave:
      // Empties the hover list, so everything hovered gets its exit. A capture stays, and the
      // release still reaches its element.
      _pointerInside = false;
      _updateHover();
      return;
    case PointerKind::kMove:
    case PointerKind::kEnter:
      _pointerInside = true;
      _updateHover();
      // Moves are delivered only to the element that took the press, even when the pointer has
      // left its bounds.
      if (_captured) {
        if (const auto* h = handlersOf(_captured); h && h->onMove) {
          h->onMove(event, localOf(_captured, event.position));
        }
      }
      return;
    case PointerKind::kDown: {
      _pointerInside = true;
      _captured = nullptr;
      // Elements go away only in a frame, so the path stays valid while the handlers run.
      for (Element* e : _hitTest(event.position)) {
        const auto* h = handlersOf(e);
        if (!h) continue;
        const Point local = localOf(e, event.position);
        // Observers see the press along the whole path, also after an inner element has captured
        // it. onDown stops being offered once one returns true, so the innermost taker wins.
        if (h->onDownObserve) h->onDownObserve(event, local);
        if (!_captured && h->onDown && h->onDown(event, local)) _captured = e;
      }
      return;
    }
    case PointerKind::kUp: {
      // The capture ends before the handler runs, and also when the element has no onUp.
      Element* target = std::exchange(_captured, nullptr);
      if (!target) return;
      if (const auto* h = handlersOf(target); h && h->onUp) {
        const auto path = _hitTest(event.position);
        // Tells the handler whether the release is still over the element, as a click needs, or
        // the pointer was dragged off it.
        const bool inside = std::find(path.begin(), path.end(), target) != path.end();
        h->onUp(event, localOf(target, event.position), inside);
      }
      return;
    }
    case PointerKind::kWheel:
      for (Element* e : _hitTest(event.position)) {
        // The innermost handler that returns true keeps the wheel event; one that returns false
        // passes it outwards.
        if (const auto* h = handlersOf(e); h && h->onWheel && h->onWheel(event)) return;
      }
      return;
  }
}

Element* App::_activeScope() const {
  if (!_root) return nullptr;
  std::vector<Element*> scopes;
  findScopes(*_root, scopes);
  // Without a scope the root serves as one, so keys and Tab work in a plain tree too.
  return scopes.empty() ? _root.get() : scopes.back();
}

void App::handleKey(const KeyEvent& event) {
  Element* start = _focused ? _focused->_element : nullptr;
  Element* scope = _activeScope();
  // Focus left behind under a modal scope does not take keys.
  if (start && scope && !isInside(start, scope)) start = nullptr;
  if (!start) start = scope;
  for (Element* e = start; e; e = e->parent()) {
    if (auto* f = dynamic_cast<FocusElement*>(e)) {
      if (f->props().onKey && f->props().onKey(event) == KeyResult::kHandled) return;
    }
    // The scope itself gets its turn before the climb ends; elements above it do not see the key.
    if (e == scope) break;
  }
  // Reached only when no handler took the key, so a control can keep Tab for itself.
  if (event.key == keys::kTab && event.isPress()) traverseFocus(!event.has(kShift));
}

void App::setFocus(FocusNode* node) {
  // Setting the same node again costs no rebuild.
  if (_focused == node) return;
  _focused = node;
  markNeedsBuild();
}

FocusNode* App::focusedNodeInScopeOf(const Element& element) const {
  if (!_focused || !_focused->_element) return nullptr;
  const Element* scopeOfElement = element.findAncestor<FocusScopeElement>();
  const Element* scopeOfFocus = _focused->_element->findAncestor<FocusScopeElement>();
  // Two elements outside any scope both yield null and so count as sharing one.
  return scopeOfElement == scopeOfFocus ? _focused : nullptr;
}

void App::traverseFocus(bool forward) {
  Element* scope = _activeScope();
  if (!scope) return;
  std::vector<FocusElement*> order;
  collectFocusables(*scope, order);
  if (order.empty()) return;
  auto it = std::find_if(order.begin(), order.end(),
                         [&](FocusElement* f) { return _focused && &f->node() == _focused; });
  std::size_t next;
  if (it == order.end()) {
    // With nothing focused in this scope, Tab starts at the first control and Shift+Tab at the
    // last.
    next = forward ? 0 : order.size() - 1;
  } else {
    const std::size_t i = static_cast<std::size_t>(it - order.begin());
    // The size is added before subtracting because the index is unsigned: with three controls,
    // going back from 0 gives (0 + 3 - 1) % 3 = 2.
    next = forward ? (i + 1) % order.size() : (i + order.size() - 1) % order.size();
  }
  setFocus(&order[next]->node());
}

void App::forget(Element* element) {
  std::erase(_hovered, element);
  if (_captured == element) _captured = nullptr;
  std::erase(_dirty, element);
  std::erase(_paintDirty, element);
  std::erase(_animating, element);
  // Nulled rather than erased, because _buildDirty may be walking this list by index and erasing
  // would shift the entries it has yet to reach.
  std::replace(_building.begin(), _building.end(), element, static_cast<Element*>(nullptr));
}

}  // namespace toolkit
