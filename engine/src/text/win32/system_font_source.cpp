/*
 * Lists the font files installed on a Windows machine and hands that listing function to an
 * IndexedFontSource. Paths are gathered from the machine's registry list, the user's registry
 * list, the system font folder and the user's font folder, in that order. The same file usually
 * turns up more than once, so the paths are then reduced to one each and converted with fromWide.
 */
#include <windows.h>

#include <set>

#include "engine/src/base/win32/wide.h"
#include "engine/src/text/indexed_font_source.h"

namespace engine {

namespace {

bool isFontFile(const std::wstring& name) {
  size_t dot = name.find_last_of(L'.');
  if (dot == std::wstring::npos) return false;
  std::wstring ext = name.substr(dot + 1);
  for (wchar_t& c : ext) c = static_cast<wchar_t>(towlower(c));
  return ext == L"ttf" || ext == L"otf" || ext == L"ttc" || ext == L"otc";
}

// True for a drive path such as D:\a.ttf or a network path starting with two backslashes; a bare
// arial.ttf is relative.
bool isAbsolute(const std::wstring& p) {
  return (p.size() > 2 && p[1] == L':') || (p.size() > 1 && p[0] == L'\\' && p[1] == L'\\');
}

std::wstring systemFontFolder() {
  wchar_t buffer[MAX_PATH];
  UINT n = GetWindowsDirectoryW(buffer, MAX_PATH);
  // A result of MAX_PATH or more is the size the call would have needed, not a length written, so
  // the buffer holds no usable path.
  if (n == 0 || n >= MAX_PATH) return L"C:\\Windows\\Fonts";
  return std::wstring(buffer, n) + L"\\Fonts";
}

std::wstring userFontFolder() {
  wchar_t buffer[MAX_PATH];
  DWORD n = GetEnvironmentVariableW(L"LOCALAPPDATA", buffer, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return {};
  return std::wstring(buffer, n) + L"\\Microsoft\\Windows\\Fonts";
}

// Files named in the registry's font list (per machine, then per user); relative names are in
// the system font folder.
void addRegistered(HKEY root, const std::wstring& folder, std::vector<std::wstring>& out) {
  HKEY key;
  if (RegOpenKeyExW(root, L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts", 0, KEY_READ,
                    &key) != ERROR_SUCCESS) {
    return;
  }
  for (DWORD i = 0;; ++i) {
    wchar_t name[512];
    // Both lengths are set again on each turn because the call overwrites them with the sizes it
    // found.
    DWORD nameLength = 512;
    wchar_t data[1024];
    // One character is held back for the terminator added below, as registry strings may be stored
    // without one. At most 2046 bytes are read, so the highest index written is 1023.
    DWORD dataBytes = sizeof data - sizeof(wchar_t);
    DWORD type = 0;
    LONG r = RegEnumValueW(key, i, name, &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(data),
                           &dataBytes);
    if (r == ERROR_NO_MORE_ITEMS) break;
    // An entry that is not a string or does not fit the buffers is skipped, and the listing goes
    // on with the next index.
    if (r != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) continue;
    data[dataBytes / sizeof(wchar_t)] = L'\0';
    std::wstring file = data;
    if (file.empty() || !isFontFile(file)) continue;
    out.push_back(isAbsolute(file) ? file : folder + L"\\" + file);
  }
  RegCloseKey(key);
}

void addFolder(const std::wstring& folder, std::vector<std::wstring>& out) {
  if (folder.empty()) return;
  WIN32_FIND_DATAW found;
  HANDLE h = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && isFontFile(found.cFileName)) {
      out.push_back(folder + L"\\" + found.cFileName);
    }
  } while (FindNextFileW(h, &found));
  FindClose(h);
}

std::vector<std::string> listFontFiles() {
  std::wstring system = systemFontFolder();
  std::vector<std::wstring> files;
  addRegistered(HKEY_LOCAL_MACHINE, system, files);
  addRegistered(HKEY_CURRENT_USER, system, files);
  // Fonts that were copied in without being registered count too.
  addFolder(system, files);
  addFolder(userFontFolder(), files);
  std::vector<std::string> out;
  // Windows file names ignore case, so the lowercased path is the key while the first spelling
  // found is what is returned.
  std::set<std::wstring> seen;
  for (const std::wstring& f : files) {
    std::wstring lower = f;
    for (wchar_t& c : lower) c = static_cast<wchar_t>(towlower(c));
    if (seen.insert(lower).second) out.push_back(fromWide(f));
  }
  return out;
}

}  // namespace

std::unique_ptr<FontSource> createSystemFontSource(const EngineData& data) {
  return std::make_unique<IndexedFontSource>(data, &listFontFiles);
}

}  // namespace engine
