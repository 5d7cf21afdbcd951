#pragma once

#include <cstdint>

namespace engine::x11 {

// X key symbols (the KeySym of <X11/X.h>, passed as a plain number so that callers need not
// include X11) to the application interface's logical keys and modifiers.

// The logical key of a key symbol: ENGINE_KEY_* for named keys, the lower-case code point for a
// character key, 0 for a symbol the interface has no name for.
uint32_t logicalKeyForKeysym(unsigned long keysym);

// The Unicode code point a key symbol stands for, 0 when it is no character. Control keys
// (Return, Tab, ...) give their control characters.
uint32_t codePointForKeysym(unsigned long keysym);

// ENGINE_MOD_* from the state field of an X input event.
uint32_t modifiersForState(unsigned state);

}  // namespace engine::x11
