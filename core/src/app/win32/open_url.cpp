#include "core/src/app/open_url.h"

#include <windows.h>

#include <string>

namespace korvel {
namespace {

using ShellExecuteWFn = HINSTANCE(WINAPI*)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);

std::wstring widen(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
  return wide;
}

}  // namespace

toolkit::Completion openUrl(std::string url, std::shared_ptr<toolkit::TaskRunner> /*ui*/) {
  // Bound afresh on every call; the module is left loaded, since the shell may still be handing
  // the address on from threads of its own after the call returns.
  const HMODULE shell32 = LoadLibraryW(L"shell32.dll");
  if (shell32 == nullptr) {
    return toolkit::Completion::failure("LoadLibraryW failed for shell32.dll (code " +
                                        std::to_string(GetLastError()) + ")");
  }
  const FARPROC proc = GetProcAddress(shell32, "ShellExecuteW");
  if (proc == nullptr) {
    return toolkit::Completion::failure("GetProcAddress failed for ShellExecuteW (code " +
                                        std::to_string(GetLastError()) + ")");
  }
  const auto shellExecute = reinterpret_cast<ShellExecuteWFn>(reinterpret_cast<void (*)()>(proc));

  std::optional<std::string> error;
  {
    const std::wstring operation = L"open";
    const std::wstring file = widen(url);
    const auto result = reinterpret_cast<INT_PTR>(
        shellExecute(nullptr, operation.c_str(), file.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // Values of 32 and below are the documented error codes; anything above means success.
    if (result <= 32) {
      error =
          open_url_detail::failureMessage("ShellExecuteW", url, "code " + std::to_string(result));
    }
  }
  return error ? toolkit::Completion::failure(*error) : toolkit::Completion::succeeded();
}

}  // namespace korvel
