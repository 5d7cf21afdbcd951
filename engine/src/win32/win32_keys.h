#pragma once

#include <cstdint>

namespace engine::win32 {

// The logical key (ENGINE_KEY_* or a code point, letters in lower case) of a virtual-key code.
// `character` is what the keyboard layout puts on the key without modifiers (0 when nothing),
// which names punctuation keys whose codes differ between layouts. 0 when the key has no
// logical meaning the application could use.
uint32_t LogicalKey(unsigned virtualKey, char32_t character);

// ENGINE_MOD_* from the state of the four modifier groups.
uint32_t Modifiers(bool shift, bool control, bool alt, bool meta);

}  // namespace engine::win32
