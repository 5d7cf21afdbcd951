/*
 * The Windows side of file access: paths are turned from UTF-8 into UTF-16 for the wide functions,
 * and the executable's folder is turned back.
 */
#include "engine/src/base/file.h"

#include <windows.h>

#include "engine/src/base/win32/wide.h"

namespace engine {

std::FILE* openFile(const std::string& utf8Path, const char* mode) {
  return _wfopen(toWide(utf8Path).c_str(), toWide(mode).c_str());
}

std::unique_ptr<MappedFile> MappedFile::open(const std::string& utf8Path) {
  // Sharing is for reading only: the open fails while another program has the file open for
  // writing.
  HANDLE file = CreateFileW(toWide(utf8Path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  LARGE_INTEGER size{};
  HANDLE mapping = nullptr;
  // An empty file cannot be mapped: CreateFileMappingW fails for it when asked for the file's own
  // size.
  if (GetFileSizeEx(file, &size) && size.QuadPart > 0) {
    mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  }
  CloseHandle(file);  // the mapping keeps the file
  if (!mapping) return nullptr;
  const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
  CloseHandle(mapping);  // and the view keeps the mapping
  if (!view) return nullptr;
  return std::unique_ptr<MappedFile>(
      new MappedFile(static_cast<const unsigned char*>(view), static_cast<size_t>(size.QuadPart)));
}

MappedFile::~MappedFile() { UnmapViewOfFile(_data); }

std::string executableDirectory() {
  std::wstring buffer(32768, L'\0');
  DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
  // A path that does not fit is cut and its length given as the buffer's size, so n equal to that
  // size means a truncated path, not a usable one.
  if (n == 0 || n >= buffer.size()) return ".";
  buffer.resize(n);
  size_t slash = buffer.find_last_of(L"\\/");
  return slash == std::wstring::npos ? "." : fromWide(buffer.substr(0, slash));
}

}  // namespace engine
