#pragma once

// The container's record of one created provider: its current value (or the error its creation
// raised), who depends on it, who listens to it, and what to run when it goes away.

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "toolkit/src/state/subscription.h"

namespace toolkit {

class ProviderContainer;

namespace detail {

class ElementBase {
 public:
  explicit ElementBase(ProviderContainer& container) : container_(container) {}
  virtual ~ElementBase() = default;
  ElementBase(const ElementBase&) = delete;
  ElementBase& operator=(const ElementBase&) = delete;

  // Creates the value for the first time.
  virtual void initialize() = 0;
  // A provider watched by this one replaced its value.
  virtual void dependencyChanged() = 0;

  void addDependency(ElementBase* upstream) {
    if (std::find(dependencies_.begin(), dependencies_.end(), upstream) != dependencies_.end()) {
      return;
    }
    dependencies_.push_back(upstream);
    upstream->dependents_.push_back(this);
  }

  void addDisposer(std::function<void()> disposer) { disposers_.push_back(std::move(disposer)); }

  // Runs the disposal callbacks (last registered first) and forgets the dependencies, before a
  // recomputation and when the container is disposed.
  void tearDown() {
    auto disposers = std::move(disposers_);
    disposers_.clear();
    for (auto it = disposers.rbegin(); it != disposers.rend(); ++it) (*it)();
    for (ElementBase* upstream : dependencies_) {
      auto& list = upstream->dependents_;
      list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    dependencies_.clear();
  }

  ProviderContainer& container() { return container_; }

 protected:
  void notifyDependents() {
    auto dependents = dependents_;
    for (ElementBase* dependent : dependents) dependent->dependencyChanged();
  }

  bool computing_ = false;

 private:
  ProviderContainer& container_;
  std::vector<ElementBase*> dependencies_;
  std::vector<ElementBase*> dependents_;
  std::vector<std::function<void()>> disposers_;
};

// Listeners of one value, shared with the subscriptions so that a subscription can outlive its
// container.
template <class T>
struct ListenerList {
  struct Entry {
    std::uint64_t id;
    std::function<void(const T& previous, const T& next)> callback;
  };
  std::vector<Entry> entries;
  std::uint64_t nextId = 1;
};

template <class T>
class ValueElement : public ElementBase {
 public:
  using ElementBase::ElementBase;

  const T& get() const {
    if (error_) std::rethrow_exception(error_);
    if (!value_) throw std::logic_error("a provider's value was read while it was being created");
    return *value_;
  }

  Subscription listen(std::function<void(const T&, const T&)> callback) {
    const std::uint64_t id = listeners_->nextId++;
    listeners_->entries.push_back({id, std::move(callback)});
    return Subscription([weak = std::weak_ptr(listeners_), id] {
      if (auto list = weak.lock()) {
        std::erase_if(list->entries, [id](const auto& e) { return e.id == id; });
      }
    });
  }

 protected:
  // Replaces the value and tells listeners and dependents. `always` is for notifiers, whose
  // every new state counts as a change; computed values notify only when they differ.
  void publish(T next, bool always) {
    std::optional<T> previous = std::move(value_);
    const bool hadError = error_ != nullptr;
    value_.emplace(std::move(next));
    error_ = nullptr;
    if (!always && previous && !hadError) {
      if constexpr (std::equality_comparable<T>) {
        if (*previous == *value_) return;
      }
    }
    if (previous) {
      auto entries = listeners_->entries;
      for (const auto& entry : entries) {
        // A listener cancelled by an earlier one in this round is not called.
        if (std::any_of(listeners_->entries.begin(), listeners_->entries.end(),
                        [&](const auto& e) { return e.id == entry.id; })) {
          entry.callback(*previous, *value_);
        }
      }
    }
    notifyDependents();
  }

  void fail(std::exception_ptr error) {
    value_.reset();
    error_ = std::move(error);
  }

  bool hasValue() const { return value_.has_value(); }

 private:
  std::optional<T> value_;
  std::exception_ptr error_;
  std::shared_ptr<ListenerList<T>> listeners_ = std::make_shared<ListenerList<T>>();
};

}  // namespace detail
}  // namespace toolkit
