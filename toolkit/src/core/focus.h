#pragma once

#include <functional>
#include <memory>

#include "toolkit/src/core/events.h"
#include "toolkit/src/core/view_kinds.h"

namespace toolkit {

class App;

// A place that can hold the keyboard focus. Owned by whoever needs to ask about it (a button's
// state, a screen) and attached to the tree through a FocusView.
class FocusNode {
 public:
  bool hasFocus() const;
  void requestFocus();
  void unfocus();
  Element* element() const { return _element; }

 private:
  friend class FocusElement;
  friend class App;
  App* _app = nullptr;
  Element* _element = nullptr;
};

struct FocusProps {
  std::shared_ptr<FocusNode> node{};  // made by the element when not given
  bool autofocus = false;             // takes focus once shown, if nothing in its scope has it
  bool skipTraversal = false;         // Tab passes it by
  bool canFocus = true;
  // Key events while this node or one below it has focus, innermost first.
  std::function<KeyResult(const KeyEvent&)> onKey;
  ViewPtr child{};
};

class FocusView final : public View {
 public:
  explicit FocusView(FocusProps props) : _props(std::move(props)) {}
  const FocusProps& props() const { return _props; }
  std::unique_ptr<Element> createElement() const override;

 private:
  FocusProps _props{};
};

class FocusElement final : public ProxyElement {
 public:
  const FocusProps& props() const { return static_cast<const FocusView&>(view()).props(); }
  FocusNode& node() const { return *_node; }
  const std::shared_ptr<FocusNode>& nodePtr() const { return _node; }

 protected:
  void onMount() override;
  void onUpdate(const ViewPtr& old) override;
  void onUnmount() override;
  ViewPtr buildChild() override { return props().child; }

 private:
  void _attach();
  std::shared_ptr<FocusNode> _node{};
};

inline ViewPtr Focus(FocusProps props) { return make<FocusView>(std::move(props)); }

// Key handling around a subtree: the handler hears the keys that no focused control inside
// consumed. It can take the focus itself (`autofocus`) but is passed by Tab.
ViewPtr KeyHandler(std::function<KeyResult(const KeyEvent&)> onKey, ViewPtr child,
                   bool autofocus = false);

// Confines Tab traversal, and keys with no focused control, to a subtree (a modal dialog, a
// menu): the topmost scope in paint order wins.
class FocusScopeView final : public View {
 public:
  explicit FocusScopeView(ViewPtr child) : _child(std::move(child)) {}
  const ViewPtr& child() const { return _child; }
  std::unique_ptr<Element> createElement() const override;

 private:
  ViewPtr _child{};
};

class FocusScopeElement final : public ProxyElement {
 protected:
  ViewPtr buildChild() override { return static_cast<const FocusScopeView&>(view()).child(); }
};

inline ViewPtr FocusScope(ViewPtr child) { return make<FocusScopeView>(std::move(child)); }

}  // namespace toolkit
