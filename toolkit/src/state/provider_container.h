#pragma once

#include <memory>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "toolkit/src/state/provider.h"
#include "toolkit/src/state/subscription.h"

namespace toolkit {

// The root scope: holds the value of every provider used so far, made on first use and kept
// until dispose(). Single-threaded (the UI thread).
class ProviderContainer {
 public:
  explicit ProviderContainer(std::vector<Override> overrides = {});
  ~ProviderContainer();
  ProviderContainer(const ProviderContainer&) = delete;
  ProviderContainer& operator=(const ProviderContainer&) = delete;

  // The provider's value (a notifier provider's state), creating it on first use. A creation
  // that failed raises its error on every read.
  template <class P>
  typename P::State read(const P& provider) {
    return _element(provider).get();
  }

  // The controller behind a notifier provider.
  template <class N>
  N& notifier(const NotifierProvider<N>& provider) {
    return _element(provider).notifier();
  }

  // Calls `callback(previous, next)` whenever the provider's value is replaced; not for the value
  // present now.
  template <class P, class F>
  Subscription listen(const P& provider, F callback) {
    return _element(provider).listen(std::move(callback));
  }

  // Calls `callback(previous, next)` whenever `selector` of the provider's value changes (by ==);
  // not for the value present now.
  template <class P, class S, class F>
  Subscription listenSelect(const P& provider, S selector, F callback) {
    using State = typename P::State;
    using V = std::decay_t<std::invoke_result_t<S&, const State&>>;
    auto& e = _element(provider);
    auto last = std::make_shared<std::optional<V>>();
    try {
      last->emplace(selector(e.get()));
    } catch (...) {
      // A provider in error has no current value to compare against.
    }
    return e.listen([selector = std::move(selector), callback = std::move(callback), last](
                        const State&, const State& next) mutable {
      V value = selector(next);
      if (*last && **last == value) return;
      std::optional<V> previous = std::exchange(*last, value);
      if (previous) callback(*previous, value);
    });
  }

  // Runs every disposal callback, newest provider first, and forgets all values.
  void dispose();

 private:
  friend class Ref;

  template <class P>
  typename P::Element& _element(const P& provider) {
    if (auto it = _elements.find(&provider); it != _elements.end()) {
      return static_cast<typename P::Element&>(*it->second);
    }
    std::shared_ptr<const void> replacement;
    if (auto it = _overrides.find(&provider); it != _overrides.end()) replacement = it->second;
    auto created = provider.createElement(*this, replacement);
    auto& stored = *created;
    _elements.emplace(&provider, std::move(created));
    stored.initialize();
    // Recorded once made, so that a provider is torn down before those it was made from.
    _creationOrder.push_back(&stored);
    return static_cast<typename P::Element&>(stored);
  }

  std::unordered_map<const ProviderBase*, std::shared_ptr<const void>> _overrides;
  std::unordered_map<const ProviderBase*, std::unique_ptr<detail::ElementBase>> _elements;
  std::vector<detail::ElementBase*> _creationOrder;
};

template <class P>
typename P::State Ref::watch(const P& provider) {
  auto& upstream = _container._element(provider);
  _self.addDependency(&upstream);
  return upstream.get();
}

template <class P>
typename P::State Ref::read(const P& provider) {
  return _container._element(provider).get();
}

}  // namespace toolkit
