#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "toolkit/src/core/geometry.h"
#include "toolkit/src/core/view.h"
#include "toolkit/src/state/provider_container.h"

namespace toolkit {

class App;
class Canvas;
class Element;

struct PaintContext {
  Canvas& canvas;
  App& app;
};

// Elements hit at a point, innermost first.
struct HitTestResult {
  std::vector<Element*> path{};
};

// A value that views below an InheritedView<T> find by type without a walk up the tree.
struct InheritedLink {
  const void* tag{};
  const void* value{};
  const InheritedLink* next{};
};

template <class T>
const void* inheritedTag() {
  static const char tag = 0;
  return &tag;
}

// A broken rule of the tree (see view.h and listenSelect) goes to this handler with a message
// that says what to change. The default stops the program with the message in debug builds (no
// NDEBUG) and lets the tree go on otherwise; tests put their own. Returns the one before.
using TreeRuleHandler = void (*)(const std::string& message);
TreeRuleHandler setTreeRuleHandler(TreeRuleHandler handler);

// The instance of a view in the live tree. Holds the layout results (size, offset in the
// parent), the children, and for composed views the providers they watch. An element is also
// the build context handed to its view's build function.
class Element {
 public:
  Element() = default;
  virtual ~Element();
  Element(const Element&) = delete;
  Element& operator=(const Element&) = delete;

  const View& view() const { return *_view; }
  const ViewPtr& viewPtr() const { return _view; }
  Element* parent() const { return _parent; }
  App& app() const { return *_app; }

  void mount(Element* parent, App* app, ViewPtr view);
  // Takes a new view of the same type and key, and brings the subtree up to date.
  void update(ViewPtr view);
  void unmount();
  virtual void visitChildren(const std::function<void(Element&)>& visit);

  // Layout: the constraints come down, the size goes back up; the parent then sets the offset.
  Size layout(const Constraints& constraints);
  Size size() const { return _size; }
  Point offset() const { return _offset; }
  void setOffset(Point p) { _offset = p; }
  Point globalPosition() const;
  Rect globalRect() const { return Rect::fromPointSize(globalPosition(), _size); }
  virtual void paint(PaintContext& context, Point origin);
  // `local` is in this element's coordinates. Adds the elements hit, innermost first.
  virtual bool hitTest(Point local, HitTestResult& result);

  // ---- What a build sees --------------------------------------------------------------

  // The provider's value; this element is rebuilt when it is replaced.
  template <class P>
  typename P::State watch(const P& provider) {
    _noteWatch(&provider, [&] {
      return container().listen(provider, [this](const auto&, const auto&) { markNeedsBuild(); });
    });
    return container().read(provider);
  }
  // `selector` of the provider's value; this element is rebuilt only when that part changes
  // (by ==). One selector per provider and element.
  template <class P, class S>
  auto watchSelect(const P& provider, S selector) {
    _noteWatch(&provider, [&] {
      return container().listenSelect(provider, selector,
                                      [this](const auto&, const auto&) { markNeedsBuild(); });
    });
    return selector(container().read(provider));
  }
  // The provider's value once, without watching (for handlers).
  template <class P>
  typename P::State read(const P& provider) {
    return container().read(provider);
  }
  template <class N>
  N& notifier(const NotifierProvider<N>& provider) {
    return container().notifier(provider);
  }
  // Calls `callback(previous, next)` when `selector` of the provider's value changes, for as
  // long as this element lives; registering again at the next build keeps the same listener
  // and only takes the newer callback. Listeners are matched to those of the previous build by
  // the order of these calls, so a build makes them unconditionally and always in the same
  // order; another provider at the same place is reported and starts that listener anew.
  template <class P, class S, class F>
  void listenSelect(const P& provider, S selector, F callback) {
    using V = std::decay_t<std::invoke_result_t<S&, const typename P::State&>>;
    using Fn = std::function<void(const V&, const V&)>;
    ListenSlot& slot = _nextListenSlot(&provider);
    if (slot.callback) {
      *std::static_pointer_cast<Fn>(slot.callback) = Fn(std::move(callback));
      return;
    }
    auto holder = std::make_shared<Fn>(std::move(callback));
    slot.callback = holder;
    slot.subscription = container().listenSelect(
        provider, std::move(selector), [holder](const V& a, const V& b) { (*holder)(a, b); });
  }

  // The nearest InheritedView<T> value above, or null.
  template <class T>
  const T* inherited() const {
    for (const InheritedLink* l = _inheritedLink; l; l = l->next) {
      if (l->tag == inheritedTag<T>()) return static_cast<const T*>(l->value);
    }
    return nullptr;
  }
  // The nearest ancestor element of type E, or null.
  template <class E>
  E* findAncestor() const {
    for (Element* e = _parent; e; e = e->_parent) {
      if (auto* found = dynamic_cast<E*>(e)) return found;
    }
    return nullptr;
  }

  ProviderContainer& container() const;
  // Runs this element's build again at the next frame (and so updates the subtree it builds);
  // the rest of the tree stays as it is.
  void markNeedsBuild();
  void requestRebuild() const { const_cast<Element*>(this)->markNeedsBuild(); }
  bool needsBuild() const { return _dirty; }
  // Asks for the next frame of a running animation, one frame interval on: then
  // animationTick() runs.
  void requestAnimationFrame() const;
  // By default an animation step rebuilds this element; an element that only paints
  // differently repaints itself instead.
  virtual void animationTick() { markNeedsBuild(); }
  // Repaints only this element at the next frame, where nothing else changed: for elements that
  // paint themselves as a retained group (see paintGroup).
  void markNeedsPaint();
  // The id of this element's retained group, and where its last whole paint put it.
  std::uint64_t paintGroup();
  Point paintOrigin() const { return _paintOrigin; }
  int depth() const { return _depth; }
  // Runs this element's own build again (composed and stateful elements).
  virtual void rebuild() {}

 protected:
  virtual void onMount() {}
  virtual void onUpdate(const ViewPtr& /*old*/) {}
  virtual void onUnmount() {}
  virtual Size performLayout(const Constraints& constraints);
  // What children see as their inherited values.
  virtual const InheritedLink* inheritedForChildren() const { return _inheritedLink; }

  // Reuses `old` when it can take `view` (same type and key), else replaces it.
  std::unique_ptr<Element> updateChild(std::unique_ptr<Element> old, const ViewPtr& view);
  void updateChildren(std::vector<std::unique_ptr<Element>>& old,
                      const std::vector<ViewPtr>& views);

  // Watches and listeners of the latest build: marked at the start of a build, pruned after.
  void beginBuild();
  void endBuild();
  // Between these, updateChild updates every child even when it is given the same view again.
  void beginForcedUpdates() const;
  void endForcedUpdates() const;

 private:
  struct WatchSlot {
    const void* provider;
    Subscription subscription;
    bool used;
  };
  struct ListenSlot {
    const void* provider;
    Subscription subscription;
    std::shared_ptr<void> callback;
  };
  void _noteWatch(const void* provider, const std::function<Subscription()>& subscribe);
  ListenSlot& _nextListenSlot(const void* provider);
  friend class App;

  ViewPtr _view{};
  Element* _parent = nullptr;
  App* _app = nullptr;
  const InheritedLink* _inheritedLink = nullptr;
  Size _size{};
  Point _offset{};
  std::vector<WatchSlot> _watches{};
  std::vector<ListenSlot> _listens{};
  std::size_t _listenCursor = 0;
  std::uint64_t _paintGroup = 0;
  int _depth = 0;
  bool _mounted = false;
  bool _dirty = false;

 protected:
  Point _paintOrigin{};
  // Clears the mark of markNeedsBuild: the element's build is running.
  void buildStarted() { _dirty = false; }
};

bool canUpdate(const View& old, const View& next);

}  // namespace toolkit
