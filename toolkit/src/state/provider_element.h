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
  explicit ElementBase(ProviderContainer& container) : _container(container) {}
  virtual ~ElementBase() = default;
  ElementBase(const ElementBase&) = delete;
  ElementBase& operator=(const ElementBase&) = delete;

  // Creates the value for the first time.
  virtual void initialize() = 0;
  // A provider watched by this one replaced its value.
  virtual void dependencyChanged() = 0;

  void addDependency(ElementBase* upstream) {
    if (std::find(_dependencies.begin(), _dependencies.end(), upstream) != _dependencies.end()) {
      return;
    }
    _dependencies.push_back(upstream);
    upstream->_dependents.push_back(this);
  }

  void addDisposer(std::function<void()> disposer) { _disposers.push_back(std::move(disposer)); }

  // Runs the disposal callbacks (last registered first) and forgets the dependencies, before a
  // recomputation and when the container is disposed.
  void tearDown() {
    auto disposers = std::move(_disposers);
    _disposers.clear();
    for (auto it = disposers.rbegin(); it != disposers.rend(); ++it) (*it)();
    for (ElementBase* upstream : _dependencies) {
      auto& list = upstream->_dependents;
      list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    _dependencies.clear();
  }

  ProviderContainer& container() { return _container; }

 protected:
  void notifyDependents() {
    auto dependents = _dependents;
    for (ElementBase* dependent : dependents) dependent->dependencyChanged();
  }

  bool _computing = false;

 private:
  ProviderContainer& _container;
  std::vector<ElementBase*> _dependencies;
  std::vector<ElementBase*> _dependents;
  std::vector<std::function<void()>> _disposers;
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
    if (_error) std::rethrow_exception(_error);
    if (!_value) throw std::logic_error("a provider's value was read while it was being created");
    return *_value;
  }

  Subscription listen(std::function<void(const T&, const T&)> callback) {
    const std::uint64_t id = _listeners->nextId++;
    _listeners->entries.push_back({id, std::move(callback)});
    return Subscription([weak = std::weak_ptr(_listeners), id] {
      if (auto list = weak.lock()) {
        std::erase_if(list->entries, [id](const auto& e) { return e.id == id; });
      }
    });
  }

 protected:
  // Replaces the value and tells listeners and dependents. `always` is for notifiers, whose
  // every new state counts as a change; computed values notify only when they differ.
  void publish(T next, bool always) {
    std::optional<T> previous = std::move(_value);
    const bool hadError = _error != nullptr;
    _value.emplace(std::move(next));
    _error = nullptr;
    if (!always && previous && !hadError) {
      if constexpr (std::equality_comparable<T>) {
        if (*previous == *_value) return;
      }
    }
    if (previous) {
      auto entries = _listeners->entries;
      for (const auto& entry : entries) {
        // A listener cancelled by an earlier one in this round is not called.
        if (std::any_of(_listeners->entries.begin(), _listeners->entries.end(),
                        [&](const auto& e) { return e.id == entry.id; })) {
          entry.callback(*previous, *_value);
        }
      }
    }
    notifyDependents();
  }

  void fail(std::exception_ptr error) {
    _value.reset();
    _error = std::move(error);
  }

  bool hasValue() const { return _value.has_value(); }

 private:
  std::optional<T> _value;
  std::exception_ptr _error;
  std::shared_ptr<ListenerList<T>> _listeners = std::make_shared<ListenerList<T>>();
};

}  // namespace detail
}  // namespace toolkit
