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
    : name_(name), handle_(dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL)) {
  if (!handle_) throw std::runtime_error("cannot load " + name + ": " + lastError());
}

NativeLibrary::~NativeLibrary() {
  if (handle_) dlclose(handle_);
}

NativeLibrary::Address NativeLibrary::address(const char* symbol) const {
  dlerror();
  void* found = dlsym(handle_, symbol);
  if (!found) {
    throw std::runtime_error("cannot find " + std::string(symbol) + " in " + name_ + ": " +
                             lastError());
  }
  return reinterpret_cast<Address>(found);
}

}  // namespace korvel::platform
