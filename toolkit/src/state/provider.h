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
  explicit ProviderBase(std::string name) : name_(std::move(name)) {}
  virtual ~ProviderBase() = default;
  ProviderBase(const ProviderBase&) = delete;
  ProviderBase& operator=(const ProviderBase&) = delete;

  const std::string& name() const { return name_; }

  // Makes the container's record of this provider, honouring an override when one is given.
  virtual std::unique_ptr<detail::ElementBase> createElement(
      ProviderContainer& container, const std::shared_ptr<const void>& replacement) const = 0;

 private:
  std::string name_;
};

// What a provider's create function or a notifier's build sees of the container.
class Ref {
 public:
  Ref(ProviderContainer& container, detail::ElementBase& self)
      : container_(container), self_(self) {}

  // The provider's value; this provider is recomputed (a notifier rebuilt) when it changes.
  template <class P>
  typename P::State watch(const P& provider);
  // The provider's value, without depending on it.
  template <class P>
  typename P::State read(const P& provider);
  // Runs when this provider's value is recomputed or the container is disposed.
  void onDispose(std::function<void()> callback) { self_.addDisposer(std::move(callback)); }

  ProviderContainer& container() { return container_; }

 private:
  ProviderContainer& container_;
  detail::ElementBase& self_;
};

namespace detail {

template <class T>
class ProviderElement final : public ValueElement<T> {
 public:
  ProviderElement(ProviderContainer& container, std::function<T(Ref&)> create)
      : ValueElement<T>(container), create_(std::move(create)) {}

  void initialize() override { compute(); }
  void dependencyChanged() override { compute(); }

 private:
  void compute() {
    if (this->computing_) throw std::logic_error("a provider depends on itself");
    this->tearDown();
    this->computing_ = true;
    Ref ref(this->container(), *this);
    try {
      T value = create_(ref);
      this->computing_ = false;
      this->publish(std::move(value), false);
    } catch (...) {
      this->computing_ = false;
      // The error is kept: every later read raises it again.
      this->fail(std::current_exception());
    }
  }

  std::function<T(Ref&)> create_;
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
      : ProviderBase(std::move(name)), create_(std::move(create)) {}

  Override overrideWith(Create create) const {
    return Override{this, std::make_shared<const Create>(std::move(create))};
  }
  Override overrideWithValue(T value) const {
    return overrideWith([value = std::move(value)](Ref&) { return value; });
  }

  std::unique_ptr<detail::ElementBase> createElement(
      ProviderContainer& container, const std::shared_ptr<const void>& replacement) const override {
    const Create& create = replacement ? *static_cast<const Create*>(replacement.get()) : create_;
    return std::make_unique<Element>(container, create);
  }

 private:
  Create create_;
};

// A controller holding one state value. Subclasses implement build(), which gives the initial
// state, and change the state only through setState(), which always counts as a change.
template <class T>
class Notifier {
 public:
  using State = T;
  virtual ~Notifier() = default;

  const T& state() const { return element_->currentState(); }

 protected:
  Notifier() = default;
  virtual T build(Ref& ref) = 0;
  void setState(T next) { element_->replaceState(std::move(next)); }
  // For reads in operations after build.
  Ref& ref() { return *ref_; }

 private:
  template <class>
  friend class detail::NotifierElement;

  // Set by the container before build() runs.
  struct Hooks {
    virtual ~Hooks() = default;
    virtual void replaceState(T next) = 0;
    virtual const T& currentState() const = 0;
  };
  Hooks* element_ = nullptr;
  Ref* ref_ = nullptr;
};

namespace detail {

template <class N>
class NotifierElement final : public ValueElement<typename N::State>,
                              private Notifier<typename N::State>::Hooks {
 public:
  using T = typename N::State;

  NotifierElement(ProviderContainer& container, std::unique_ptr<N> notifier)
      : ValueElement<T>(container), notifier_(std::move(notifier)), ref_(container, *this) {
    Notifier<T>& base = *notifier_;
    base.element_ = this;
    base.ref_ = &ref_;
  }

  void initialize() override { rebuild(); }
  void dependencyChanged() override { rebuild(); }

  N& notifier() {
    if (!this->hasValue()) ValueElement<T>::get();  // raises the build's error
    return *notifier_;
  }

 private:
  void rebuild() {
    if (this->computing_) throw std::logic_error("a provider depends on itself");
    this->tearDown();
    this->computing_ = true;
    try {
      T state = static_cast<Notifier<T>&>(*notifier_).build(ref_);
      this->computing_ = false;
      this->publish(std::move(state), true);
    } catch (...) {
      this->computing_ = false;
      this->fail(std::current_exception());
    }
  }

  void replaceState(T next) override { this->publish(std::move(next), true); }
  const T& currentState() const override { return ValueElement<T>::get(); }

  std::unique_ptr<N> notifier_;
  Ref ref_;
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
      : ProviderBase(std::move(name)), create_(std::move(create)) {}

  Override overrideWith(Create create) const {
    return Override{this, std::make_shared<const Create>(std::move(create))};
  }

  std::unique_ptr<detail::ElementBase> createElement(
      ProviderContainer& container, const std::shared_ptr<const void>& replacement) const override {
    const Create& create = replacement ? *static_cast<const Create*>(replacement.get()) : create_;
    return std::make_unique<Element>(container, create());
  }

 private:
  Create create_;
};

}  // namespace toolkit
