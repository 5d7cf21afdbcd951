#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "engine/src/render/geometry.h"

namespace engine {

struct Modifiers {
  bool shift = false;
  bool control = false;
  bool alt = false;
  bool meta = false;
  friend bool operator==(const Modifiers&, const Modifiers&) = default;
};

enum class PointerButton : uint8_t { kNone, kPrimary, kSecondary, kMiddle };

// Pointer input in logical pixels of the view.
struct PointerEvent {
  enum class Kind : uint8_t { kMove, kDown, kUp, kWheel, kLeave };
  Kind kind = Kind::kMove;
  Point position;
  PointerButton button = PointerButton::kNone;  // for kDown and kUp
  Point wheelDelta;  // for kWheel: logical pixels, positive is right and down
  Modifiers modifiers;
  friend bool operator==(const PointerEvent&, const PointerEvent&) = default;
};

// Keys by their meaning, independent of the keyboard layout.
enum class Key : uint16_t {
  kUnknown,
  kSpace,
  kEnter,
  kEscape,
  kTab,
  kBackspace,
  kDelete,
  kInsert,
  kLeft,
  kRight,
  kUp,
  kDown,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kShift,
  kControl,
  kAlt,
  kMeta,
  kContextMenu,
  kA,
  kB,
  kC,
  kD,
  kE,
  kF,
  kG,
  kH,
  kI,
  kJ,
  kK,
  kL,
  kM,
  kN,
  kO,
  kP,
  kQ,
  kR,
  kS,
  kT,
  kU,
  kV,
  kW,
  kX,
  kY,
  kZ,
  k0,
  k1,
  k2,
  k3,
  k4,
  k5,
  k6,
  k7,
  k8,
  k9,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
};

struct KeyEvent {
  // kRepeat: the key is held down and the system repeats it.
  enum class Kind : uint8_t { kDown, kRepeat, kUp };
  Kind kind = Kind::kDown;
  Key key = Key::kUnknown;
  std::string text;  // the characters typed, UTF-8 (empty for kUp and for keys that type none)
  Modifiers modifiers;
  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

using InputEvent = std::variant<PointerEvent, KeyEvent>;

}  // namespace engine
