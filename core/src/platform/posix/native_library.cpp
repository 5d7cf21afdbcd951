/*
 * Opens a library with dlopen and looks up functions with dlsym, turning a null result from either
 * into an exception that carries dlerror's text.
 */
#include "core/src/platform/native_library.h"

#include <dlfcn.h>

#include <stdexcept>

namespace korvel::platform {

namespace {

std::string lastError() {
  const char* text = dlerror();
  return text ? text : "unknown error";
}

}  // namespace

NativeLibrary::NativeLibrary(const std::string& name)
    : _name(name), _handle(dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL)) {
  if (!_handle) throw std::runtime_error("cannot load " + name + ": " + lastError());
}

NativeLibrary::~NativeLibrary() {
  // A moved-from object holds null and has nothing to close.
  if (_handle) dlclose(_handle);
}

NativeLibrary::Address NativeLibrary::_address(const char* symbol) const {
  // Clears any older error, so that the text reported below belongs to this lookup.
  dlerror();
  void* found = dlsym(_handle, symbol);
  if (!found) {
    throw std::runtime_error("cannot find " + std::string(symbol) + " in " + _name + ": " +
                             lastError());
  }
  return reinterpret_cast<Address>(found);
}

}  // namespace korvel::platform
