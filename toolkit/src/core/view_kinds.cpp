/*
 * Supplies the elements behind composed, stateful, keyed and render views. Composed and stateful
 * elements get their child by running a build, while a keyed one hands on the child it was given.
 * A stateful element keeps one state from mount to unmount, across the views that replace each
 * other. Render elements hold a list of children that layout, painting and hit testing walk.
 */
#include "toolkit/src/core/view_kinds.h"

#include "toolkit/src/core/app.h"

namespace toolkit {

namespace {

class ComposedElement final : public ProxyElement {
 protected:
  ViewPtr buildChild() override {
    beginBuild();
    ViewPtr built = static_cast<const ComposedView&>(view()).build(*this);
    endBuild();
    return built;
  }
};

class KeyedElement final : public ProxyElement {
 protected:
  ViewPtr buildChild() override { return static_cast<const KeyedView&>(view()).child(); }
};

}  // namespace

std::unique_ptr<Element> ComposedView::createElement() const {
  return std::make_unique<ComposedElement>();
}

void StateBase::setState(const std::function<void()>& change) {
  if (change) change();
  // The change is applied even when unmounted; only the rebuild is skipped.
  if (_mounted) _element->requestRebuild();
}

std::unique_ptr<Element> StatefulView::createElement() const {
  return std::make_unique<StatefulElement>();
}

void StatefulElement::onMount() {
  _state = static_cast<const StatefulView&>(view()).createState();
  // The links are set before `initState()` so that it can already use them. The state must exist
  // before `buildChild()` runs, as that calls into it.
  _state->_element = this;
  _state->_mounted = true;
  _state->_self = _state;
  _state->initState();
  ProxyElement::onMount();
}

void StatefulElement::onUpdate(const ViewPtr& old) {
  _state->didUpdateView(*old);
  ProxyElement::onUpdate(old);
}

void StatefulElement::onUnmount() {
  ProxyElement::onUnmount();
  // Cleared before `dispose()`, so a `setState()` made there asks for no rebuild.
  _state->_mounted = false;
  _state->dispose();
  _state.reset();
}

ViewPtr StatefulElement::buildChild() {
  beginBuild();
  ViewPtr built = _state->build(*this);
  endBuild();
  return built;
}

std::unique_ptr<Element> RenderView::createElement() const {
  return std::make_unique<RenderElement>();
}

Size RenderView::layout(RenderElement& self, const Constraints& constraints) const {
  Size size = constraints.smallest();
  for (std::size_t i = 0; i < self.childCount(); ++i) {
    // Children overlap at the origin and the largest extent on each axis counts: 40 by 10 and 20
    // by 30 give 40 by 30.
    const Size s = self.child(i).layout(constraints);
    self.child(i).setOffset({});
    size = {std::max(size.width, s.width), std::max(size.height, s.height)};
  }
  return size;
}

void RenderView::paint(RenderElement& self, PaintContext& context, Point origin) const {
  self.paintChildren(context, origin);
}

void RenderElement::paintChildren(PaintContext& context, Point origin) {
  for (auto& c : _children) c->paint(context, origin + c->offset());
}

void RenderElement::visitChildren(const std::function<void(Element&)>& visit) {
  for (auto& c : _children) visit(*c);
}

void RenderElement::paint(PaintContext& context, Point origin) {
  app().notePainted();
  renderView().paint(*this, context, origin);
}

bool RenderElement::hitTest(Point local, HitTestResult& result) {
  // Tested before the children, so a child reaching outside this box gets no hits there.
  if (!Rect::fromPointSize({}, size()).contains(local)) return false;
  bool hit = false;
  // Runs against the paint order: the child drawn last, on top, is asked first, and the first hit
  // ends the search.
  for (auto it = _children.rbegin(); it != _children.rend(); ++it) {
    if ((*it)->hitTest(local - (*it)->offset(), result)) {
      hit = true;
      break;
    }
  }
  if (hit || renderView().hitTestSelf(*this, local)) {
    // Added after the child's own entries, which puts the innermost element first in the path.
    result.path.push_back(this);
    return true;
  }
  return false;
}

void RenderElement::onMount() { updateChildren(_children, renderView().children()); }

void RenderElement::onUpdate(const ViewPtr&) { updateChildren(_children, renderView().children()); }

Size RenderElement::performLayout(const Constraints& constraints) {
  return renderView().layout(*this, constraints);
}

std::unique_ptr<Element> KeyedView::createElement() const {
  return std::make_unique<KeyedElement>();
}

ViewPtr Keyed(std::string key, ViewPtr child) {
  return std::make_shared<const KeyedView>(std::move(key), std::move(child));
}

}  // namespace toolkit
