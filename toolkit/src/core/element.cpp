/*
 * Keeps live elements in step with the views they are given. A parent's build hands new views to
 * updateChild or updateChildren, which reuse an element where type and key match, and otherwise
 * unmount it and mount a new one. Marks go up to the App, which calls back at the next frame.
 * Provider watches and listeners are renewed by a build that runs between beginBuild and endBuild;
 * what it did not ask for again is dropped.
 */
#include "toolkit/src/core/element.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>

#include "toolkit/src/core/app.h"

namespace toolkit {

namespace {
// A lasting object, since View::key() returns a reference.
const std::string kNoKey;

void defaultTreeRuleHandler(const std::string& message) {
#ifdef NDEBUG
  (void)message;
#else
  std::fprintf(stderr, "view tree: %s\n", message.c_str());
  std::abort();
#endif
}

TreeRuleHandler treeRuleHandler = defaultTreeRuleHandler;

void reportTreeRule(const std::string& message) { treeRuleHandler(message); }

std::string typeName(const View& view) { return typeid(view).name(); }
}  // namespace

TreeRuleHandler setTreeRuleHandler(TreeRuleHandler handler) {
  // Passing null restores the default handler.
  return std::exchange(treeRuleHandler, handler ? handler : defaultTreeRuleHandler);
}

const std::string& View::key() const { return kNoKey; }

bool canUpdate(const View& old, const View& next) {
  // Two views without a key match on type alone.
  return typeid(old) == typeid(next) && old.key() == next.key();
}

Element::~Element() = default;

void Element::mount(Element* parent, App* app, ViewPtr view) {
  _parent = parent;
  _app = app;
  _view = std::move(view);
  // Must be set, like the app and the depth, before onMount, which may build children that read
  // them.
  _inheritedLink = parent ? parent->inheritedForChildren() : nullptr;
  _depth = parent ? parent->_depth + 1 : 0;
  _mounted = true;
  _app->noteRebuilt();
  onMount();
}

void Element::update(ViewPtr view) {
  // Holds the old view until onUpdate has compared it with the new one.
  ViewPtr old = std::exchange(_view, std::move(view));
  _app->noteRebuilt();
  onUpdate(old);
}

void Element::unmount() {
  // Children go first, while their parent is still intact. The App forgets the element last, which
  // also removes marks made during onUnmount.
  visitChildren([](Element& child) { child.unmount(); });
  onUnmount();
  _watches.clear();
  _listens.clear();
  _mounted = false;
  _app->forget(this);
}

void Element::visitChildren(const std::function<void(Element&)>&) {}

Size Element::layout(const Constraints& constraints) {
  // Whatever performLayout returns, the stored size obeys the parent's constraints.
  _size = constraints.constrain(performLayout(constraints));
  return _size;
}

Size Element::performLayout(const Constraints& constraints) { return constraints.smallest(); }

Point Element::globalPosition() const {
  Point p = _offset;
  for (const Element* e = _parent; e; e = e->_parent) p = p + e->_offset;
  return p;
}

void Element::paint(PaintContext&, Point) {}

bool Element::hitTest(Point, HitTestResult&) { return false; }

ProviderContainer& Element::container() const { return _app->container(); }

void Element::markNeedsBuild() {
  // The flag keeps an element from being queued twice; it stays set until buildStarted() clears
  // it.
  if (_dirty || !_mounted) return;
  _dirty = true;
  _app->scheduleBuild(this);
}

void Element::markNeedsPaint() {
  if (_mounted) _app->schedulePaint(this);
}

std::uint64_t Element::paintGroup() {
  // Given out on first use. Zero means none yet, as the App counts from 1.
  if (_paintGroup == 0) _paintGroup = _app->newPaintGroup();
  return _paintGroup;
}

void Element::requestAnimationFrame() const {
  _app->requestAnimationFrame(const_cast<Element*>(this));
}

// Takes ownership of the old element and returns the one to keep, or null when there is no view. A
// caller must store the result even if nothing changed.
std::unique_ptr<Element> Element::updateChild(std::unique_ptr<Element> old, const ViewPtr& view) {
  if (!view) {
    if (old) old->unmount();
    return nullptr;
  }
  // The very same view as before, with nothing of its own to rebuild: the subtree is as it
  // should be (unless a value it inherits changed).
  if (old && old->_view == view && !old->_dirty && !_app->updatesForced()) return old;
  if (old && canUpdate(old->view(), *view)) {
    old->update(view);
    return old;
  }
  if (old) old->unmount();
  std::unique_ptr<Element> created = view->createElement();
  created->mount(this, _app, view);
  return created;
}

void Element::updateChildren(std::vector<std::unique_ptr<Element>>& old,
                             const std::vector<ViewPtr>& views) {
  // One key on either side is enough to switch the whole list to matching by key.
  const bool anyKey =
      std::any_of(old.begin(), old.end(), [](const auto& e) { return !e->view().key().empty(); }) ||
      std::any_of(views.begin(), views.end(),
                  [](const ViewPtr& v) { return v && !v->key().empty(); });
  std::vector<std::unique_ptr<Element>> next;
  next.reserve(views.size());
  if (!anyKey) {
    // The common case: match by position.
    for (std::size_t i = 0; i < views.size(); ++i) {
      std::unique_ptr<Element> prior = i < old.size() ? std::move(old[i]) : nullptr;
      next.push_back(updateChild(std::move(prior), views[i]));
    }
    // Elements beyond the end of a shorter new list have no view left.
    for (std::size_t i = views.size(); i < old.size(); ++i) old[i]->unmount();
  } else {
    // Only reports duplicates; matching goes on, and the second view with that key gets a new
    // element.
    std::unordered_set<std::string_view> seen;
    for (const ViewPtr& v : views) {
      if (v && !v->key().empty() && !seen.insert(v->key()).second) {
        reportTreeRule("two children of " + typeName(view()) + " have the key \"" + v->key() +
                       "\": keys must be unique among siblings");
      }
    }
    std::unordered_map<std::string, std::unique_ptr<Element>> keyed;
    std::vector<std::unique_ptr<Element>> unkeyed;
    for (auto& e : old) {
      if (e->view().key().empty()) {
        unkeyed.push_back(std::move(e));
      } else {
        keyed[e->view().key()] = std::move(e);
      }
    }
    std::size_t position = 0;
    for (const ViewPtr& view : views) {
      std::unique_ptr<Element> prior;
      if (view && !view->key().empty()) {
        // Moving the element out leaves null in the map, which marks it as claimed for the
        // clean-up below.
        if (auto it = keyed.find(view->key()); it != keyed.end()) prior = std::move(it->second);
      } else if (position < unkeyed.size()) {
        // Views without a key take the remaining elements in order: from keys [a, none, b] to [b,
        // none, a], both keyed elements move and the middle one stays paired.
        prior = std::move(unkeyed[position++]);
      }
      next.push_back(updateChild(std::move(prior), view));
    }
    for (auto& [key, e] : keyed) {
      if (e) e->unmount();
    }
    for (auto& e : unkeyed) {
      if (e) e->unmount();
    }
  }
  // A null view leaves no element.
  std::erase_if(next, [](const auto& e) { return e == nullptr; });
  old = std::move(next);
}

void Element::beginForcedUpdates() const { _app->forceUpdates(+1); }

void Element::endForcedUpdates() const { _app->forceUpdates(-1); }

void Element::beginBuild() {
  // Marks the old watches instead of clearing them, so a provider watched again keeps its
  // subscription.
  for (auto& w : _watches) w.used = false;
  _listenCursor = 0;
}

void Element::endBuild() {
  std::erase_if(_watches, [](const WatchSlot& w) { return !w.used; });
  // A build that made fewer listenSelect calls loses the listeners at the end; min keeps the list
  // from growing.
  _listens.resize(std::min(_listens.size(), _listenCursor));
}

void Element::_noteWatch(const void* provider, const std::function<Subscription()>& subscribe) {
  for (auto& w : _watches) {
    // Matched by the provider's address, so a provider must stay in one place while it is watched.
    // A repeated watch keeps the first subscription and does not call subscribe.
    if (w.provider == provider) {
      w.used = true;
      return;
    }
  }
  _watches.push_back({provider, subscribe(), true});
}

Element::ListenSlot& Element::_nextListenSlot(const void* provider) {
  const std::size_t i = _listenCursor++;
  if (i < _listens.size() && _listens[i].provider != provider) {
    reportTreeRule("listener " + std::to_string(i + 1) + " of " + typeName(view()) +
                   " is for another provider than at the previous build: listeners are matched "
                   "by the order of the listenSelect calls, so make them at every build, "
                   "unconditionally, in the same order");
    // Drops this listener and all after it, since their places can no longer be relied on: a
    // mismatch at the second of four keeps only the first.
    _listens.resize(i);
  }
  // The null callback tells listenSelect to subscribe. The returned reference holds only until the
  // next call, which may grow the vector.
  if (i >= _listens.size()) _listens.push_back({provider, Subscription(), nullptr});
  return _listens[i];
}

}  // namespace toolkit
