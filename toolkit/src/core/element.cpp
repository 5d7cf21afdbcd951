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
  return std::exchange(treeRuleHandler, handler ? handler : defaultTreeRuleHandler);
}

const std::string& View::key() const { return kNoKey; }

bool canUpdate(const View& old, const View& next) {
  return typeid(old) == typeid(next) && old.key() == next.key();
}

Element::~Element() = default;

void Element::mount(Element* parent, App* app, ViewPtr view) {
  parent_ = parent;
  app_ = app;
  view_ = std::move(view);
  inheritedLink_ = parent ? parent->inheritedForChildren() : nullptr;
  depth_ = parent ? parent->depth_ + 1 : 0;
  mounted_ = true;
  app_->noteRebuilt();
  onMount();
}

void Element::update(ViewPtr view) {
  ViewPtr old = std::exchange(view_, std::move(view));
  app_->noteRebuilt();
  onUpdate(old);
}

void Element::unmount() {
  visitChildren([](Element& child) { child.unmount(); });
  onUnmount();
  watches_.clear();
  listens_.clear();
  mounted_ = false;
  app_->forget(this);
}

void Element::visitChildren(const std::function<void(Element&)>&) {}

Size Element::layout(const Constraints& constraints) {
  size_ = constraints.constrain(performLayout(constraints));
  return size_;
}

Size Element::performLayout(const Constraints& constraints) { return constraints.smallest(); }

Point Element::globalPosition() const {
  Point p = offset_;
  for (const Element* e = parent_; e; e = e->parent_) p = p + e->offset_;
  return p;
}

void Element::paint(PaintContext&, Point) {}

bool Element::hitTest(Point, HitTestResult&) { return false; }

ProviderContainer& Element::container() const { return app_->container(); }

void Element::markNeedsBuild() {
  if (dirty_ || !mounted_) return;
  dirty_ = true;
  app_->scheduleBuild(this);
}

void Element::markNeedsPaint() {
  if (mounted_) app_->schedulePaint(this);
}

std::uint64_t Element::paintGroup() {
  if (paintGroup_ == 0) paintGroup_ = app_->newPaintGroup();
  return paintGroup_;
}

void Element::requestAnimationFrame() const {
  app_->requestAnimationFrame(const_cast<Element*>(this));
}

std::unique_ptr<Element> Element::updateChild(std::unique_ptr<Element> old, const ViewPtr& view) {
  if (!view) {
    if (old) old->unmount();
    return nullptr;
  }
  // The very same view as before, with nothing of its own to rebuild: the subtree is as it
  // should be (unless a value it inherits changed).
  if (old && old->view_ == view && !old->dirty_ && !app_->updatesForced()) return old;
  if (old && canUpdate(old->view(), *view)) {
    old->update(view);
    return old;
  }
  if (old) old->unmount();
  std::unique_ptr<Element> created = view->createElement();
  created->mount(this, app_, view);
  return created;
}

void Element::updateChildren(std::vector<std::unique_ptr<Element>>& old,
                             const std::vector<ViewPtr>& views) {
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
    for (std::size_t i = views.size(); i < old.size(); ++i) old[i]->unmount();
  } else {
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
        if (auto it = keyed.find(view->key()); it != keyed.end()) prior = std::move(it->second);
      } else if (position < unkeyed.size()) {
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

void Element::beginForcedUpdates() const { app_->forceUpdates(+1); }

void Element::endForcedUpdates() const { app_->forceUpdates(-1); }

void Element::beginBuild() {
  for (auto& w : watches_) w.used = false;
  listenCursor_ = 0;
}

void Element::endBuild() {
  std::erase_if(watches_, [](const WatchSlot& w) { return !w.used; });
  listens_.resize(std::min(listens_.size(), listenCursor_));
}

void Element::noteWatch(const void* provider, const std::function<Subscription()>& subscribe) {
  for (auto& w : watches_) {
    if (w.provider == provider) {
      w.used = true;
      return;
    }
  }
  watches_.push_back({provider, subscribe(), true});
}

Element::ListenSlot& Element::nextListenSlot(const void* provider) {
  const std::size_t i = listenCursor_++;
  if (i < listens_.size() && listens_[i].provider != provider) {
    reportTreeRule("listener " + std::to_string(i + 1) + " of " + typeName(view()) +
                   " is for another provider than at the previous build: listeners are matched "
                   "by the order of the listenSelect calls, so make them at every build, "
                   "unconditionally, in the same order");
    listens_.resize(i);
  }
  if (i >= listens_.size()) listens_.push_back({provider, Subscription(), nullptr});
  return listens_[i];
}

}  // namespace toolkit
