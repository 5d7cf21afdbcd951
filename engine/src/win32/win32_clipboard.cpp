/*
 * Moves text between UTF-8 strings and the Windows clipboard, converting to and from UTF-16 on the
 * way. Both directions open the clipboard with retries and close it before returning, since no
 * other program can open it meanwhile.
 */
#include "engine/src/win32/win32_clipboard.h"

#include <cstring>

#include "engine/src/base/win32/wide.h"

namespace engine::win32 {

namespace {

// Another program may hold the clipboard open for a moment; a few short tries ride that out.
bool OpenWithRetries(HWND owner) {
  // Blocks the calling thread for about 100 ms at worst.
  for (int attempt = 0; attempt < 10; ++attempt) {
    if (OpenClipboard(owner)) return true;
    Sleep(10);
  }
  return false;
}

}  // namespace

bool SetClipboardText(HWND owner, const std::string& utf8) {
  const std::wstring wide = toWide(utf8);
  const size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
  // SetClipboardData requires movable memory, which has to be locked to get an address.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (!memory) return false;
  void* target = GlobalLock(memory);
  if (!target) {
    GlobalFree(memory);
    return false;
  }
  std::memcpy(target, wide.c_str(), bytes);
  GlobalUnlock(memory);
  if (!OpenWithRetries(owner)) {
    GlobalFree(memory);
    return false;
  }
  EmptyClipboard();
  // On success the clipboard owns the memory.
  const bool placed = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
  CloseClipboard();
  if (!placed) GlobalFree(memory);
  return placed;
}

std::optional<std::string> ClipboardText(HWND owner) {
  if (!OpenWithRetries(owner)) return std::nullopt;
  std::optional<std::string> text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* wide = static_cast<const wchar_t*>(GlobalLock(data))) {
      // The handle stays the clipboard's, so the text is copied out before unlocking and nothing
      // is freed.
      text = fromWide(wide);
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

}  // namespace engine::win32
