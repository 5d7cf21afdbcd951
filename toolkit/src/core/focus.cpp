#include "toolkit/src/core/focus.h"

#include "toolkit/src/core/app.h"

namespace toolkit {

bool FocusNode::hasFocus() const { return app_ && element_ && app_->focusedNode() == this; }

void FocusNode::requestFocus() {
  if (app_ && element_) app_->setFocus(this);
}

void FocusNode::unfocus() {
  if (hasFocus()) app_->setFocus(nullptr);
}

std::unique_ptr<Element> FocusView::createElement() const {
  return std::make_unique<FocusElement>();
}

void FocusElement::attach() {
  std::shared_ptr<FocusNode> wanted = props().node;
  if (!wanted) wanted = node_ ? node_ : std::make_shared<FocusNode>();
  if (node_ && node_ != wanted && node_->element_ == this) {
    if (node_->hasFocus()) app().setFocus(nullptr);
    node_->element_ = nullptr;
  }
  node_ = std::move(wanted);
  node_->app_ = &app();
  node_->element_ = this;
}

void FocusElement::onMount() {
  attach();
  if (props().autofocus) {
    std::weak_ptr<FocusNode> weak = node_;
    app().addPostFrameCallback([weak] {
      auto node = weak.lock();
      if (node && node->element_ && node->app_->focusedNodeInScopeOf(*node->element_) == nullptr) {
        node->requestFocus();
      }
    });
  }
  ProxyElement::onMount();
}

void FocusElement::onUpdate(const ViewPtr& old) {
  attach();
  ProxyElement::onUpdate(old);
}

void FocusElement::onUnmount() {
  ProxyElement::onUnmount();
  if (node_->element_ == this) {
    if (node_->hasFocus()) app().setFocus(nullptr);
    node_->element_ = nullptr;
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
