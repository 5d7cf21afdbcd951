/*
 * Translates X keysyms and modifier state into the engine's codes, without keeping state or asking
 * the server. A logical key is looked up in a table first, then in the F1 to F12 range, and last
 * taken from the character the key produces.
 */
#include "engine/src/x11/x11_keys.h"

#include <X11/X.h>
#include <X11/keysym.h>
#include <xkbcommon/xkbcommon.h>

#include "engine/src/runtime/app_api.h"

namespace engine::x11 {

namespace {

struct NamedKey {
  unsigned long keysym;
  uint32_t key;
};

// Left, right and keypad variants share one engine key. Shift+Tab usually arrives as
// XK_ISO_Left_Tab, hence its own entry.
constexpr NamedKey kNamedKeys[] = {
    {XK_Return, ENGINE_KEY_ENTER},
    {XK_KP_Enter, ENGINE_KEY_ENTER},
    {XK_Escape, ENGINE_KEY_ESCAPE},
    {XK_Tab, ENGINE_KEY_TAB},
    {XK_ISO_Left_Tab, ENGINE_KEY_TAB},
    {XK_BackSpace, ENGINE_KEY_BACKSPACE},
    {XK_Delete, ENGINE_KEY_DELETE},
    {XK_KP_Delete, ENGINE_KEY_DELETE},
    {XK_Left, ENGINE_KEY_LEFT},
    {XK_KP_Left, ENGINE_KEY_LEFT},
    {XK_Right, ENGINE_KEY_RIGHT},
    {XK_KP_Right, ENGINE_KEY_RIGHT},
    {XK_Up, ENGINE_KEY_UP},
    {XK_KP_Up, ENGINE_KEY_UP},
    {XK_Down, ENGINE_KEY_DOWN},
    {XK_KP_Down, ENGINE_KEY_DOWN},
    {XK_Home, ENGINE_KEY_HOME},
    {XK_KP_Home, ENGINE_KEY_HOME},
    {XK_End, ENGINE_KEY_END},
    {XK_KP_End, ENGINE_KEY_END},
    {XK_Page_Up, ENGINE_KEY_PAGE_UP},
    {XK_KP_Page_Up, ENGINE_KEY_PAGE_UP},
    {XK_Page_Down, ENGINE_KEY_PAGE_DOWN},
    {XK_KP_Page_Down, ENGINE_KEY_PAGE_DOWN},
    {XK_Menu, ENGINE_KEY_CONTEXT_MENU},
    {XK_Shift_L, ENGINE_KEY_SHIFT},
    {XK_Shift_R, ENGINE_KEY_SHIFT},
    {XK_Control_L, ENGINE_KEY_CONTROL},
    {XK_Control_R, ENGINE_KEY_CONTROL},
    {XK_Alt_L, ENGINE_KEY_ALT},
    {XK_Alt_R, ENGINE_KEY_ALT},
    {XK_Meta_L, ENGINE_KEY_META},
    {XK_Meta_R, ENGINE_KEY_META},
    {XK_Super_L, ENGINE_KEY_META},
    {XK_Super_R, ENGINE_KEY_META},
    {XK_KP_Space, ENGINE_KEY_SPACE},
};

}  // namespace

uint32_t codePointForKeysym(unsigned long keysym) {
  // Every script's symbols, the legacy ranges (Cyrillic and Greek layouts still use them)
  // included; the keypad's digits too.
  return xkb_keysym_to_utf32(static_cast<xkb_keysym_t>(keysym));
}

uint32_t logicalKeyForKeysym(unsigned long keysym) {
  // The table goes first: Return or Escape would otherwise yield control characters, which the end
  // of this function turns into 0.
  for (const auto& named : kNamedKeys) {
    if (named.keysym == keysym) return named.key;
  }
  if (keysym >= XK_F1 && keysym <= XK_F12) {
    // Function keysyms are consecutive: XK_F3 is 2 above XK_F1 and gives ENGINE_KEY_F1 + 2.
    return ENGINE_KEY_F1 + static_cast<uint32_t>(keysym - XK_F1);
  }
  // Letters are named by their lower case, whatever the shift.
  const uint32_t c = codePointForKeysym(xkb_keysym_to_lower(static_cast<xkb_keysym_t>(keysym)));
  // Both "a" and "A" give 0x61. 0 means no logical key.
  return c < 0x20 || c == 0x7F ? 0 : c;
}

// Other bits, such as Caps Lock and mouse buttons, are dropped: LockMask with ControlMask gives
// just ENGINE_MOD_CONTROL.
uint32_t modifiersForState(unsigned state) {
  uint32_t modifiers = 0;
  if (state & ShiftMask) modifiers |= ENGINE_MOD_SHIFT;
  if (state & ControlMask) modifiers |= ENGINE_MOD_CONTROL;
  if (state & Mod1Mask) modifiers |= ENGINE_MOD_ALT;
  if (state & Mod4Mask) modifiers |= ENGINE_MOD_META;
  return modifiers;
}

}  // namespace engine::x11
