#pragma once

#include <cstdint>
#include <string>

#include "toolkit/src/core/geometry.h"

namespace toolkit {

enum Modifiers : std::uint32_t { kShift = 1, kControl = 2, kAlt = 4, kMeta = 8 };

// Logical keys: a character key is its code point (lower case for letters); the others match
// the engine's numbering above the Unicode range.
namespace keys {
inline constexpr std::uint32_t kSpace = 0x20;
inline constexpr std::uint32_t kEnter = 0x110001;
inline constexpr std::uint32_t kEscape = 0x110002;
inline constexpr std::uint32_t kTab = 0x110003;
inline constexpr std::uint32_t kBackspace = 0x110004;
inline constexpr std::uint32_t kDelete = 0x110005;
inline constexpr std::uint32_t kLeft = 0x110006;
inline constexpr std::uint32_t kRight = 0x110007;
inline constexpr std::uint32_t kUp = 0x110008;
inline constexpr std::uint32_t kDown = 0x110009;
inline constexpr std::uint32_t kHome = 0x11000A;
inline constexpr std::uint32_t kEnd = 0x11000B;
inline constexpr std::uint32_t kContextMenu = 0x11000E;
}  // namespace keys

enum class PointerKind : std::uint8_t { kMove, kDown, kUp, kEnter, kLeave, kWheel };

struct PointerEvent {
  PointerKind kind = PointerKind::kMove;
  Point position{};  // in the view; handlers also get their local position
  int button = 0;    // down/up: 1 left, 2 middle, 3 right
  std::uint32_t modifiers = 0;
  Point scroll{};  // wheel: positive y moves the content up
};

enum class KeyKind : std::uint8_t { kDown, kRepeat, kUp };

struct KeyEvent {
  KeyKind kind = KeyKind::kDown;
  std::uint32_t key = 0;
  std::uint32_t modifiers = 0;

  bool isDown() const { return kind == KeyKind::kDown; }
  // A fresh press or its auto-repeat: what activates controls and moves through lists.
  bool isPress() const { return kind != KeyKind::kUp; }
  bool has(std::uint32_t mods) const { return (modifiers & mods) == mods; }
};

// What a key handler did with an event: consumed it, or passed it on towards the root.
enum class KeyResult : std::uint8_t { kHandled, kIgnored };

}  // namespace toolkit
