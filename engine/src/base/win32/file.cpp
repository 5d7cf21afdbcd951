#include "engine/src/base/file.h"

#include <windows.h>

#include "engine/src/base/win32/wide.h"

namespace engine {

std::FILE* openFile(const std::string& utf8Path, const char* mode) {
  return _wfopen(toWide(utf8Path).c_str(), toWide(mode).c_str());
}

std::string executableDirectory() {
  std::wstring buffer(32768, L'\0');
  DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
  if (n == 0 || n >= buffer.size()) return ".";
  buffer.resize(n);
  size_t slash = buffer.find_last_of(L"\\/");
  return slash == std::wstring::npos ? "." : fromWide(buffer.substr(0, slash));
}

}  // namespace engine
