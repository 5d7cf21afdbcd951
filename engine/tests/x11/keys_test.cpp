// GoogleTest first: X11's headers define macros (None, Bool) that its own would trip over.
#include <gtest/gtest.h>

#include "engine/src/x11/x11_keys.h"

#include <X11/X.h>
#include <X11/keysym.h>

#include "engine/src/runtime/app_api.h"

namespace engine::x11 {
namespace {

TEST(X11KeysTest, LogicalKeys) {
  struct Case {
    unsigned long keysym;
    uint32_t key;
  };
  const Case cases[] = {
      {XK_space, ENGINE_KEY_SPACE},
      {XK_KP_Space, ENGINE_KEY_SPACE},
      {XK_a, 'a'},
      {XK_A, 'a'},  // letters are lower case whatever the shift
      {XK_5, '5'},
      {XK_KP_5, '5'},
      {XK_exclam, '!'},
      {XK_Udiaeresis, 0xFC},     // Ü -> ü
      {XK_multiply, 0xD7},       // × has no case
      {XK_Cyrillic_ZHE, 0x436},  // Ж -> ж
      {XK_Cyrillic_IO, 0x451},   // Ё -> ё
      {XK_Greek_OMEGA, 0x3C9},   // Ω -> ω
      {0x100015E, 0x15F},        // Ş -> ş, from a Unicode keysym
      {0x10065E5, 0x65E5},       // 日 from a Unicode keysym
      {XK_Return, ENGINE_KEY_ENTER},
      {XK_KP_Enter, ENGINE_KEY_ENTER},
      {XK_Escape, ENGINE_KEY_ESCAPE},
      {XK_ISO_Left_Tab, ENGINE_KEY_TAB},  // Shift+Tab
      {XK_BackSpace, ENGINE_KEY_BACKSPACE},
      {XK_KP_Delete, ENGINE_KEY_DELETE},
      {XK_Left, ENGINE_KEY_LEFT},
      {XK_KP_Page_Down, ENGINE_KEY_PAGE_DOWN},
      {XK_Menu, ENGINE_KEY_CONTEXT_MENU},
      {XK_Shift_R, ENGINE_KEY_SHIFT},
      {XK_Control_L, ENGINE_KEY_CONTROL},
      {XK_Alt_L, ENGINE_KEY_ALT},
      {XK_Super_L, ENGINE_KEY_META},
      {XK_F1, ENGINE_KEY_F1},
      {XK_F12, ENGINE_KEY_F1 + 11},
      {XK_Caps_Lock, 0},  // no name in the interface
      {XK_dead_acute, 0},
      {XK_Linefeed, 0},  // a control character, not a character key
      {NoSymbol, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(logicalKeyForKeysym(c.keysym), c.key) << std::hex << "keysym 0x" << c.keysym;
  }
}

TEST(X11KeysTest, CodePointsOfKeysyms) {
  EXPECT_EQ(codePointForKeysym(XK_A), 'A');
  EXPECT_EQ(codePointForKeysym(XK_ssharp), 0xDFu);
  EXPECT_EQ(codePointForKeysym(0x1F600 | 0x01000000), 0x1F600u);
  EXPECT_EQ(codePointForKeysym(0x01110000), 0u);           // past the last code point
  EXPECT_EQ(codePointForKeysym(XK_Cyrillic_zhe), 0x436u);  // a legacy-range keysym
  EXPECT_EQ(codePointForKeysym(XK_Return), 0x0Du);
  EXPECT_EQ(codePointForKeysym(XK_Shift_L), 0u);
  EXPECT_EQ(codePointForKeysym(XK_KP_7), '7');
}

TEST(X11KeysTest, Modifiers) {
  EXPECT_EQ(modifiersForState(0), 0u);
  EXPECT_EQ(modifiersForState(ShiftMask | ControlMask), ENGINE_MOD_SHIFT | ENGINE_MOD_CONTROL);
  EXPECT_EQ(modifiersForState(Mod1Mask | Mod4Mask), ENGINE_MOD_ALT | ENGINE_MOD_META);
  // Caps Lock, Num Lock (Mod2) and the pointer buttons are no modifiers of the interface.
  EXPECT_EQ(modifiersForState(LockMask | Mod2Mask | Button1Mask), 0u);
}

}  // namespace
}  // namespace engine::x11
