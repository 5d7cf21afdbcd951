#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace engine::win32 {

// Puts UTF-8 text on the clipboard as CF_UNICODETEXT, `owner` owning it. False when the
// clipboard stayed busy (another program holding it open) or memory ran out.
bool SetClipboardText(HWND owner, const std::string& utf8);

// The clipboard's CF_UNICODETEXT as UTF-8; nothing when it holds no text.
std::optional<std::string> ClipboardText(HWND owner);

}  // namespace engine::win32
