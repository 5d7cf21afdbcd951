#pragma once

// Providers: process-wide single values of the state container, created lazily on first use and
// looked up by identity (the address of the provider object). A provider object is a definition;
// its value lives in a ProviderContainer.
//
//   Provider<T>          a value computed by a function, recomputed when a provider it watched
//                        changes; listeners hear of it only when the new value differs.
//   NotifierProvider<N>  a Notifier<T> object holding one state; every setState is a change.

#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "toolkit/src/state/provider_element.h"

namespace toolkit {

class ProviderContainer;
class ProviderBase;

// Replaces how one provider makes its value, for one container (start-up wiring, test fakes).
struct Override {
  const ProviderBase* provider;
  std::shared_ptr<const void> replacement;
};

class ProviderBase {
 public:
  explicit ProviderBase(std::string name) : _name(std::move(name)) {}
  virtual ~ProviderBase() = default;
  ProviderBase(const ProviderBase&) = delete;
  ProviderBase& operator=(const ProviderBase&) = delete;

  const std::string& name() const { return _name; }

  // Makes the container's record of this provider, honouring an override when one is given.
  virtual std::unique_ptr<detail::ElementBase> createElement(
      ProviderContainer& container, const std::shared_ptr<const void>& replacement) const = 0;

 private:
  std::string _name;
};

// What a provider's create function or a notifier's build sees of the container.
class Ref {
 public:
  Ref(ProviderContainer& container, detail::ElementBase& self)
      : _container(container), _self(self) {}

  // The provider's value; this provider is recomputed (a notifier rebuilt) when it changes.
  template <class P>
  typename P::State watch(const P& provider);
  // The provider's value, without depending on it.
  template <class P>
  typename P::State read(const P& provider);
  // Runs when this provider's value is recomputed or the container is disposed.
  void onDispose(std::function<void()> callback) { _self.addDisposer(std::move(callback)); }

  ProviderContainer& container() { return _container; }

 private:
  ProviderContainer& _container;
  detail::ElementBase& _self;
};

namespace detail {

template <class T>
class ProviderElement final : public ValueElement<T> {
 public:
  ProviderElement(ProviderContainer& container, std::function<T(Ref&)> create)
      : ValueElement<T>(container), _create(std::move(create)) {}

  void initialize() override { _compute(); }
  void dependencyChanged() override { _compute(); }

 private:
  void _compute() {
    if (this->_computing) throw std::logic_error("a provider depends on itself");
    this->tearDown();
    this->_computing = true;
    Ref ref(this->container(), *this);
    try {
      T value = _create(ref);
      this->_computing = false;
      this->publish(std::move(value), false);
    } catch (...) {
      this->_computing = false;
      // The error is kept: every later read raises it again.
      this->fail(std::current_exception());
    }
  }

  std::function<T(Ref&)> _create;
};

template <class N>
class NotifierElement;

}  // namespace detail

template <class T>
class Provider final : public ProviderBase {
 public:
  using State = T;
  using Create = std::function<T(Ref&)>;
  using Element = detail::ProviderElement<T>;

  Provider(std::string name, Create create)
      : ProviderBase(std::move(name)), _create(std::move(create)) {}

  Override overrideWith(Create create) const {
    return Override{this, std::make_shared<const Create>(std::move(create))};
  }
  Override overrideWithValue(T value) const {
    return overrideWith([value = std::move(value)](Ref&) { return value; });
  }

  std::unique_ptr<detail::ElementBase> createElement(
      ProviderContainer& container, const std::shared_ptr<const void>& replacement) const override {
    const Create& create = replacement ? *static_cast<const Create*>(replacement.get()) : _create;
    return std::make_unique<Element>(container, create);
  }

 private:
  Create _create;
};

// A controller holding one state value. Subclasses implement build(), which gives the initial
// state, and change the state only through setState(), which always counts as a change.
template <class T>
class Notifier {
 public:
  using State = T;
  virtual ~Notifier() = default;

  const T& state() const { return _element->currentState(); }

 protected:
  Notifier() = default;
  virtual T build(Ref& ref) = 0;
  void setState(T next) { _element->replaceState(std::move(next)); }
  // For reads in operations after build.
  Ref& ref() { return *_ref; }

 private:
  template <class>
  friend class detail::NotifierElement;

  // Set by the container before build() runs.
  struct Hooks {
    virtual ~Hooks() = default;
    virtual void replaceState(T next) = 0;
    virtual const T& currentState() const = 0;
  };
  Hooks* _element = nullptr;
  Ref* _ref = nullptr;
};

namespace detail {

template <class N>
class NotifierElement final : public ValueElement<typename N::State>,
                              private Notifier<typename N::State>::Hooks {
 public:
  using T = typename N::State;

  NotifierElement(ProviderContainer& container, std::unique_ptr<N> notifier)
      : ValueElement<T>(container), _notifier(std::move(notifier)), _ref(container, *this) {
    Notifier<T>& base = *_notifier;
    base._element = this;
    base._ref = &_ref;
  }

  void initialize() override { _rebuild(); }
  void dependencyChanged() override { _rebuild(); }

  N& notifier() {
    if (!this->hasValue()) ValueElement<T>::get();  // raises the build's error
    return *_notifier;
  }

 private:
  void _rebuild() {
    if (this->_computing) throw std::logic_error("a provider depends on itself");
    this->tearDown();
    this->_computing = true;
    try {
      T state = static_cast<Notifier<T>&>(*_notifier).build(_ref);
      this->_computing = false;
      this->publish(std::move(state), true);
    } catch (...) {
      this->_computing = false;
      this->fail(std::current_exception());
    }
  }

  void replaceState(T next) override { this->publish(std::move(next), true); }
  const T& currentState() const override { return ValueElement<T>::get(); }

  std::unique_ptr<N> _notifier;
  Ref _ref;
};

}  // namespace detail

template <class N>
class NotifierProvider final : public ProviderBase {
 public:
  using State = typename N::State;
  using Create = std::function<std::unique_ptr<N>()>;
  using Element = detail::NotifierElement<N>;

  explicit NotifierProvider(
      std::string name, Create create = [] { return std::make_unique<N>(); })
      : ProviderBase(std::move(name)), _create(std::move(create)) {}

  Override overrideWith(Create create) const {
    return Override{this, std::make_shared<const Create>(std::move(create))};
  }

  std::unique_ptr<detail::ElementBase> createElement(
      ProviderContainer& container, const std::shared_ptr<const void>& replacement) const override {
    const Create& create = replacement ? *static_cast<const Create*>(replacement.get()) : _create;
    return std::make_unique<Element>(container, create());
  }

 private:
  Create _create;
};

}  // namespace toolkit
