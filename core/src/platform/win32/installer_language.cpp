#include "core/src/platform/installer_language.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cwctype>
#include <exception>

#include "core/src/platform/native_library.h"
#include "core/src/platform/win32/wide_string.h"

namespace korvel::platform {

namespace {

using RegGetValueWFn = LONG(WINAPI*)(HKEY key, const wchar_t* subKey, const wchar_t* value,
                                     DWORD flags, DWORD* type, void* data, DWORD* size);

constexpr DWORD kBufferBytes = 128;
// RRF_RT_REG_SZ: string values only. The system hands an expandable string over expanded.
constexpr DWORD kStringsOnly = 0x2;

bool isBlank(wchar_t c) { return std::iswspace(static_cast<wint_t>(c)) != 0; }

}  // namespace

std::optional<std::string> _readRegistryValue(RegistryRoot root, const std::string& id) {
  try {
    // Not kept between calls: the read happens at most twice, on a first start.
    const NativeLibrary advapi32("advapi32.dll");
    const auto regGetValue = advapi32.bind<RegGetValueWFn>("RegGetValueW");

    const std::wstring subKey = toWide("Software\\Korvel\\" + id);
    const std::wstring valueName = L"InstallerLanguage";
    // 63 code units and the terminator fit; a longer value fails with ERROR_MORE_DATA.
    std::array<wchar_t, kBufferBytes / sizeof(wchar_t)> data{};
    DWORD size = kBufferBytes;

    const HKEY rootKey = root == RegistryRoot::currentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
    const LONG result = regGetValue(rootKey, subKey.c_str(), valueName.c_str(), kStringsOnly,
                                    nullptr, data.data(), &size);
    if (result != ERROR_SUCCESS || size < 2) return std::nullopt;

    std::wstring_view text(data.data(), std::min<size_t>(size / 2, data.size()));
    text = text.substr(0, text.find(L'\0'));
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return toUtf8(text);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace korvel::platform
