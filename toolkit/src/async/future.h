#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace toolkit {

// The failure of an asynchronous operation, by its description.
struct AsyncError {
  std::string message;
};

// The outcome of an asynchronous operation, observed on the UI thread. A Future is a cheap
// handle; every copy sees the same outcome. Callbacks added with then() run once, when the
// outcome arrives, or at once if it already has. Futures are single-threaded: work done on
// other threads hands its outcome back through the UI thread's TaskRunner.
template <class T = std::monostate>
class Future {
 public:
  using Outcome = std::variant<T, AsyncError>;
  using Callback = std::function<void(const Outcome&)>;

  bool isDone() const { return _state->outcome.has_value(); }
  bool failed() const { return isDone() && std::holds_alternative<AsyncError>(*_state->outcome); }

  // Valid once done.
  const Outcome& outcome() const { return *_state->outcome; }
  std::optional<std::string> error() const {
    if (!failed()) return std::nullopt;
    return std::get<AsyncError>(*_state->outcome).message;
  }
  const T& value() const {
    if (!isDone()) throw std::logic_error("Future::value before completion");
    if (failed()) throw std::runtime_error(std::get<AsyncError>(*_state->outcome).message);
    return std::get<T>(*_state->outcome);
  }

  void then(Callback callback) const {
    if (isDone()) {
      callback(*_state->outcome);
    } else {
      _state->callbacks.push_back(std::move(callback));
    }
  }

  static Future succeeded(T value = T{}) {
    Future f;
    f._state->outcome.emplace(std::in_place_index<0>, std::move(value));
    return f;
  }
  static Future failure(std::string message) {
    Future f;
    f._state->outcome.emplace(std::in_place_index<1>, AsyncError{std::move(message)});
    return f;
  }

 private:
  template <class>
  friend class Promise;

  struct State {
    std::optional<Outcome> outcome;
    std::vector<Callback> callbacks;
  };

  std::shared_ptr<State> _state = std::make_shared<State>();
};

// The producing side of a Future. Completing twice is a programming error and is ignored.
template <class T = std::monostate>
class Promise {
 public:
  Future<T> future() const { return _future; }

  void succeed(T value = T{}) {
    _complete(typename Future<T>::Outcome(std::in_place_index<0>, std::move(value)));
  }
  void fail(std::string message) {
    _complete(typename Future<T>::Outcome(std::in_place_index<1>, AsyncError{std::move(message)}));
  }

 private:
  void _complete(typename Future<T>::Outcome outcome) {
    auto& state = *_future._state;
    if (state.outcome) return;
    state.outcome = std::move(outcome);
    auto callbacks = std::move(state.callbacks);
    state.callbacks.clear();
    for (auto& callback : callbacks) callback(*state.outcome);
  }

  Future<T> _future;
};

// The completion of an operation that yields no value.
using Completion = Future<>;

}  // namespace toolkit
