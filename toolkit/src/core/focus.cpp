/*
 * Connects focus nodes to the elements that show them and hands focus requests to the app, which
 * knows the focused node. A node counts as focused only while it has an element. Mounting and
 * updating bind the two, and unmounting releases them.
 */
#include "toolkit/src/core/focus.h"

#include "toolkit/src/core/app.h"

namespace toolkit {

bool FocusNode::hasFocus() const { return _app && _element && _app->focusedNode() == this; }

void FocusNode::requestFocus() {
  if (_app && _element) _app->setFocus(this);
}

void FocusNode::unfocus() {
  if (hasFocus()) _app->setFocus(nullptr);
}

std::unique_ptr<Element> FocusView::createElement() const {
  return std::make_unique<FocusElement>();
}

// A node from the props wins, then the one already held, then a new one, so a rebuild without a
// node keeps its focus. The old node is released only if it still points here.
void FocusElement::_attach() {
  std::shared_ptr<FocusNode> wanted = props().node;
  if (!wanted) wanted = _node ? _node : std::make_shared<FocusNode>();
  if (_node && _node != wanted && _node->_element == this) {
    // Focus is dropped before the pointer is cleared, because `hasFocus()` is false without an
    // element.
    if (_node->hasFocus()) app().setFocus(nullptr);
    _node->_element = nullptr;
  }
  _node = std::move(wanted);
  _node->_app = &app();
  _node->_element = this;
}

void FocusElement::onMount() {
  _attach();
  if (props().autofocus) {
    // Held weakly, so a node destroyed before the callback runs is skipped.
    std::weak_ptr<FocusNode> weak = _node;
    app().addPostFrameCallback([weak] {
      auto node = weak.lock();
      if (node && node->_element && node->_app->focusedNodeInScopeOf(*node->_element) == nullptr) {
        node->requestFocus();
      }
    });
  }
  ProxyElement::onMount();
}

void FocusElement::onUpdate(const ViewPtr& old) {
  _attach();
  ProxyElement::onUpdate(old);
}

void FocusElement::onUnmount() {
  ProxyElement::onUnmount();
  if (_node->_element == this) {
    if (_node->hasFocus()) app().setFocus(nullptr);
    _node->_element = nullptr;
  }
}

ViewPtr KeyHandler(std::function<KeyResult(const KeyEvent&)> onKey, ViewPtr child, bool autofocus) {
  return Focus({.autofocus = autofocus,
                .skipTraversal = true,
                .onKey = std::move(onKey),
                .child = std::move(child)});
}

std::unique_ptr<Element> FocusScopeView::createElement() const {
  return std::make_unique<FocusScopeElement>();
}

}  // namespace toolkit
