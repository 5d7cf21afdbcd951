/*
 * Turns Windows key input into the engine's own codes: keys whose virtual-key code has a fixed
 * meaning are mapped first, and the layout's character decides only for the rest. The view calls
 * LogicalKey for its key messages and drops those that yield 0, while Modifiers packs the held
 * modifier groups into one mask. Neither function keeps state between calls.
 */
#include "engine/src/win32/win32_keys.h"

#include <windows.h>

#include "engine/src/runtime/app_api.h"

namespace engine::win32 {

uint32_t LogicalKey(unsigned virtualKey, char32_t character) {
  // Virtual-key codes of letters equal the ASCII capitals, so 0x41 becomes 0x61, 'a', whatever
  // character the layout reports.
  if (virtualKey >= 'A' && virtualKey <= 'Z') return virtualKey - 'A' + 'a';
  if (virtualKey >= '0' && virtualKey <= '9') return virtualKey;
  if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD9) return virtualKey - VK_NUMPAD0 + '0';
  // VK_F5 gives ENGINE_KEY_F1 + 4, so the engine's twelve function-key codes must stay consecutive
  // and in order.
  if (virtualKey >= VK_F1 && virtualKey <= VK_F12) return ENGINE_KEY_F1 + (virtualKey - VK_F1);
  switch (virtualKey) {
    case VK_SPACE:
      return ENGINE_KEY_SPACE;
    case VK_RETURN:
      return ENGINE_KEY_ENTER;
    case VK_ESCAPE:
      return ENGINE_KEY_ESCAPE;
    case VK_TAB:
      return ENGINE_KEY_TAB;
    case VK_BACK:
      return ENGINE_KEY_BACKSPACE;
    case VK_DELETE:
      return ENGINE_KEY_DELETE;
    case VK_LEFT:
      return ENGINE_KEY_LEFT;
    case VK_RIGHT:
      return ENGINE_KEY_RIGHT;
    case VK_UP:
      return ENGINE_KEY_UP;
    case VK_DOWN:
      return ENGINE_KEY_DOWN;
    case VK_HOME:
      return ENGINE_KEY_HOME;
    case VK_END:
      return ENGINE_KEY_END;
    case VK_PRIOR:
      return ENGINE_KEY_PAGE_UP;
    case VK_NEXT:
      return ENGINE_KEY_PAGE_DOWN;
    case VK_APPS:
      return ENGINE_KEY_CONTEXT_MENU;
    // The generic, left and right codes collapse into one key, so the application can't tell the
    // sides apart.
    case VK_SHIFT:
    case VK_LSHIFT:
    case VK_RSHIFT:
      return ENGINE_KEY_SHIFT;
    case VK_CONTROL:
    case VK_LCONTROL:
    case VK_RCONTROL:
      return ENGINE_KEY_CONTROL;
    case VK_MENU:
    case VK_LMENU:
    case VK_RMENU:
      return ENGINE_KEY_ALT;
    case VK_LWIN:
    case VK_RWIN:
      return ENGINE_KEY_META;
    case VK_MULTIPLY:
      return '*';
    case VK_ADD:
      return '+';
    case VK_SUBTRACT:
      return '-';
    case VK_DECIMAL:
      return '.';
    case VK_DIVIDE:
      return '/';
    default:
      break;
  }
  // Punctuation and the letters of other alphabets: what the layout prints on the key.
  if (character >= 0x21 && character != 0x7F && !(character >= 0xD800 && character <= 0xDFFF) &&
      character <= 0x10FFFF) {
    if (character >= 'A' && character <= 'Z') return character - 'A' + 'a';
    return character;
  }
  return 0;
}

uint32_t Modifiers(bool shift, bool control, bool alt, bool meta) {
  uint32_t modifiers = 0;
  if (shift) modifiers |= ENGINE_MOD_SHIFT;
  if (control) modifiers |= ENGINE_MOD_CONTROL;
  if (alt) modifiers |= ENGINE_MOD_ALT;
  if (meta) modifiers |= ENGINE_MOD_META;
  return modifiers;
}

}  // namespace engine::win32
