#include "core/src/platform/native_library.h"

#include <windows.h>

#include <stdexcept>

#include "core/src/platform/win32/wide_string.h"

namespace korvel::platform {

NativeLibrary::NativeLibrary(const std::string& name)
    : name_(name), handle_(LoadLibraryW(toWide(name).c_str())) {
  if (!handle_) {
    throw std::runtime_error("cannot load " + name + " (error " + std::to_string(GetLastError()) +
                             ")");
  }
}

NativeLibrary::~NativeLibrary() {
  if (handle_) FreeLibrary(static_cast<HMODULE>(handle_));
}

NativeLibrary::Address NativeLibrary::address(const char* symbol) const {
  const FARPROC found = GetProcAddress(static_cast<HMODULE>(handle_), symbol);
  if (!found) {
    throw std::runtime_error("cannot find " + std::string(symbol) + " in " + name_ + " (error " +
                             std::to_string(GetLastError()) + ")");
  }
  return reinterpret_cast<Address>(found);
}

}  // namespace korvel::platform
