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
  if (mounted_) element_->requestRebuild();
}

std::unique_ptr<Element> StatefulView::createElement() const {
  return std::make_unique<StatefulElement>();
}

void StatefulElement::onMount() {
  state_ = static_cast<const StatefulView&>(view()).createState();
  state_->element_ = this;
  state_->mounted_ = true;
  state_->self_ = state_;
  state_->initState();
  ProxyElement::onMount();
}

void StatefulElement::onUpdate(const ViewPtr& old) {
  state_->didUpdateView(*old);
  ProxyElement::onUpdate(old);
}

void StatefulElement::onUnmount() {
  ProxyElement::onUnmount();
  state_->mounted_ = false;
  state_->dispose();
  state_.reset();
}

ViewPtr StatefulElement::buildChild() {
  beginBuild();
  ViewPtr built = state_->build(*this);
  endBuild();
  return built;
}

std::unique_ptr<Element> RenderView::createElement() const {
  return std::make_unique<RenderElement>();
}

Size RenderView::layout(RenderElement& self, const Constraints& constraints) const {
  Size size = constraints.smallest();
  for (std::size_t i = 0; i < self.childCount(); ++i) {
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
  for (auto& c : children_) c->paint(context, origin + c->offset());
}

void RenderElement::visitChildren(const std::function<void(Element&)>& visit) {
  for (auto& c : children_) visit(*c);
}

void RenderElement::paint(PaintContext& context, Point origin) {
  app().notePainted();
  renderView().paint(*this, context, origin);
}

bool RenderElement::hitTest(Point local, HitTestResult& result) {
  if (!Rect::fromPointSize({}, size()).contains(local)) return false;
  bool hit = false;
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    if ((*it)->hitTest(local - (*it)->offset(), result)) {
      hit = true;
      break;
    }
  }
  if (hit || renderView().hitTestSelf(*this, local)) {
    result.path.push_back(this);
    return true;
  }
  return false;
}

void RenderElement::onMount() { updateChildren(children_, renderView().children()); }

void RenderElement::onUpdate(const ViewPtr&) { updateChildren(children_, renderView().children()); }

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
