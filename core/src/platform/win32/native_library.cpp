/*
 * Ties a loaded DLL to the lifetime of one object. The constructor gets a module handle or throws,
 * _address looks symbols up through that handle, and the destructor gives it back, so an address
 * obtained here may dangle once its library object is gone.
 */
#include "core/src/platform/native_library.h"

#include <windows.h>

#include <stdexcept>

#include "core/src/platform/win32/wide_string.h"

namespace korvel::platform {

NativeLibrary::NativeLibrary(const std::string& name)
    : _name(name), _handle(LoadLibraryW(toWide(name).c_str())) {
  if (!_handle) {
    throw std::runtime_error("cannot load " + name + " (error " + std::to_string(GetLastError()) +
                             ")");
  }
}

NativeLibrary::~NativeLibrary() {
  if (_handle) FreeLibrary(static_cast<HMODULE>(_handle));
}

NativeLibrary::Address NativeLibrary::_address(const char* symbol) const {
  const FARPROC found = GetProcAddress(static_cast<HMODULE>(_handle), symbol);
  if (!found) {
    throw std::runtime_error("cannot find " + std::string(symbol) + " in " + _name + " (error " +
                             std::to_string(GetLastError()) + ")");
  }
  return reinterpret_cast<Address>(found);
}

}  // namespace korvel::platform
