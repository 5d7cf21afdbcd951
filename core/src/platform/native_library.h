#pragma once

#include <string>
#include <utility>

namespace korvel::platform {

// A system library opened by name at run time, and functions bound from it by name. Lets the
// application reach the system without linking against it, so that a missing library or function
// is an error we can report instead of a failed start. Closed when the last owner lets go.
class NativeLibrary {
 public:
  // Raises std::runtime_error, naming the library, when it cannot be opened.
  explicit NativeLibrary(const std::string& name);
  ~NativeLibrary();
  NativeLibrary(NativeLibrary&& other) noexcept
      : _name(std::move(other._name)), _handle(std::exchange(other._handle, nullptr)) {}
  NativeLibrary& operator=(NativeLibrary&&) = delete;
  NativeLibrary(const NativeLibrary&) = delete;
  NativeLibrary& operator=(const NativeLibrary&) = delete;

  // The function `symbol` with the native signature `Fn`, which the caller vouches for. Raises
  // std::runtime_error when the library has no such function.
  template <class Fn>
  Fn bind(const char* symbol) const {
    return reinterpret_cast<Fn>(_address(symbol));
  }

  const std::string& name() const { return _name; }

 private:
  using Address = void (*)();
  Address _address(const char* symbol) const;

  std::string _name;
  void* _handle;
};

}  // namespace korvel::platform
