#pragma once

// The kinds of view that the widgets are made of: composed views (a build function), stateful
// views (a build function and a state object that lives with the element), render views (own
// layout, paint and hit-testing), inherited values and keyed subtrees.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/src/core/element.h"
#include "toolkit/src/core/view.h"

namespace toolkit {

using BuildContext = Element;

// A single child that adds no layout of its own.
class ProxyElement : public Element {
 public:
  void visitChildren(const std::function<void(Element&)>& visit) override {
    if (_child) visit(*_child);
  }
  void paint(PaintContext& context, Point origin) override {
    if (_child) _child->paint(context, origin + _child->offset());
  }
  bool hitTest(Point local, HitTestResult& result) override {
    return _child && _child->hitTest(local - _child->offset(), result);
  }
  Element* child() const { return _child.get(); }

 protected:
  virtual ViewPtr buildChild() = 0;
  void onMount() override { rebuildChild(); }
  void onUpdate(const ViewPtr&) override { rebuildChild(); }
  void onUnmount() override { _child.reset(); }
  void rebuild() override { rebuildChild(); }
  Size performLayout(const Constraints& constraints) override {
    if (!_child) return constraints.smallest();
    const Size s = _child->layout(constraints);
    _child->setOffset({});
    return s;
  }
  void rebuildChild() {
    buildStarted();
    _child = updateChild(std::move(_child), buildChild());
  }

 private:
  std::unique_ptr<Element> _child{};
};

// ---- Composed views ------------------------------------------------------------------------

class ComposedView : public View {
 public:
  virtual ViewPtr build(BuildContext& context) const = 0;
  std::unique_ptr<Element> createElement() const override;
};

// A composed view from a function, for one-off compositions.
class Builder final : public ComposedView {
 public:
  explicit Builder(std::function<ViewPtr(BuildContext&)> build) : _build(std::move(build)) {}
  ViewPtr build(BuildContext& context) const override { return _build(context); }

 private:
  std::function<ViewPtr(BuildContext&)> _build;
};

// ---- Stateful views ------------------------------------------------------------------------

class StatefulElement;

class StateBase {
 public:
  virtual ~StateBase() = default;
  // Once, when the element is first inserted, before the first build.
  virtual void initState() {}
  // When a rebuild brings a new view for this element.
  virtual void didUpdateView(const View& /*old*/) {}
  // Once, when the element is removed.
  virtual void dispose() {}
  virtual ViewPtr build(BuildContext& context) = 0;

  // Applies a change and rebuilds.
  void setState(const std::function<void()>& change = {});
  BuildContext& context() const { return *_element; }
  bool mounted() const { return _mounted; }
  // For asynchronous continuations: empty once the state has been disposed.
  std::weak_ptr<StateBase> weakSelf() const { return _self; }

 private:
  friend class StatefulElement;
  Element* _element = nullptr;
  bool _mounted = false;
  std::weak_ptr<StateBase> _self{};
};

template <class V>
class State : public StateBase {
 protected:
  const V& view() const { return static_cast<const V&>(context().view()); }
};

class StatefulView : public View {
 public:
  virtual std::unique_ptr<StateBase> createState() const = 0;
  std::unique_ptr<Element> createElement() const override;
};

class StatefulElement final : public ProxyElement {
 public:
  StateBase& state() const { return *_state; }

 protected:
  void onMount() override;
  void onUpdate(const ViewPtr& old) override;
  void onUnmount() override;
  ViewPtr buildChild() override;

 private:
  std::shared_ptr<StateBase> _state{};
};

// The nearest enclosing state of type S, or null.
template <class S>
S* findAncestorState(const BuildContext& context) {
  for (Element* e = &const_cast<BuildContext&>(context); e; e = e->parent()) {
    if (auto* se = dynamic_cast<StatefulElement*>(e)) {
      if (auto* s = dynamic_cast<S*>(&se->state())) return s;
    }
  }
  return nullptr;
}

// ---- Render views --------------------------------------------------------------------------

class RenderElement;

// A view that lays out and paints itself and its children. The view holds the logic; the
// element holds the sizes and offsets it computed.
class RenderView : public View {
 public:
  std::unique_ptr<Element> createElement() const override;
  const std::vector<ViewPtr>& children() const { return _children; }

  // Default: every child gets the constraints and sits at the origin; the size is the largest.
  virtual Size layout(RenderElement& self, const Constraints& constraints) const;
  // Default: the children, in order.
  virtual void paint(RenderElement& self, PaintContext& context, Point origin) const;
  // Whether a point inside the bounds that no child took still hits this view.
  virtual bool hitTestSelf(const RenderElement& /*self*/, Point /*local*/) const { return false; }

 protected:
  RenderView() = default;
  explicit RenderView(std::vector<ViewPtr> children) : _children(std::move(children)) {}
  std::vector<ViewPtr> _children{};
};

class RenderElement : public Element {
 public:
  std::size_t childCount() const { return _children.size(); }
  Element& child(std::size_t i) const { return *_children[i]; }
  void paintChildren(PaintContext& context, Point origin);
  void visitChildren(const std::function<void(Element&)>& visit) override;
  void paint(PaintContext& context, Point origin) override;
  bool hitTest(Point local, HitTestResult& result) override;

 protected:
  const RenderView& renderView() const { return static_cast<const RenderView&>(view()); }
  void onMount() override;
  void onUpdate(const ViewPtr& old) override;
  void onUnmount() override { _children.clear(); }
  Size performLayout(const Constraints& constraints) override;

 private:
  std::vector<std::unique_ptr<Element>> _children{};
};

// ---- Inherited values and keys --------------------------------------------------------------

template <class T>
class InheritedView final : public View {
 public:
  InheritedView(T value, ViewPtr child) : _value(std::move(value)), _child(std::move(child)) {}
  const T& value() const { return _value; }
  const ViewPtr& child() const { return _child; }
  std::unique_ptr<Element> createElement() const override;

 private:
  T _value{};
  ViewPtr _child{};
};

template <class T>
class InheritedElement final : public ProxyElement {
 protected:
  const InheritedView<T>& typed() const { return static_cast<const InheritedView<T>&>(view()); }
  void onMount() override {
    _link = {inheritedTag<T>(), &typed().value(), Element::inheritedForChildren()};
    ProxyElement::onMount();
  }
  void onUpdate(const ViewPtr& old) override {
    _link.value = &typed().value();
    // The views below may read the new value: none of them is kept as unchanged.
    beginForcedUpdates();
    ProxyElement::onUpdate(old);
    endForcedUpdates();
  }
  const InheritedLink* inheritedForChildren() const override { return &_link; }
  ViewPtr buildChild() override { return typed().child(); }

 private:
  InheritedLink _link{};
};

template <class T>
std::unique_ptr<Element> InheritedView<T>::createElement() const {
  return std::make_unique<InheritedElement<T>>();
}

template <class T>
ViewPtr Inherit(T value, ViewPtr child) {
  return std::make_shared<const InheritedView<T>>(std::move(value), std::move(child));
}

// A subtree whose element (and the state below it) follows `key` rather than its position.
class KeyedView final : public View {
 public:
  KeyedView(std::string key, ViewPtr child) : _key(std::move(key)), _child(std::move(child)) {}
  const std::string& key() const override { return _key; }
  const ViewPtr& child() const { return _child; }
  std::unique_ptr<Element> createElement() const override;

 private:
  std::string _key{};
  ViewPtr _child{};
};

ViewPtr Keyed(std::string key, ViewPtr child);

}  // namespace toolkit
