// What a pointing device reports to the mouse driver: a move, a button pressed or released, or
// the wheel turned, at a character cell. The terminal, the web page and the key script all speak
// in cells; the driver turns them into its own pixels.
#pragma once

#include <cstdint>

namespace pc {

enum class MouseButton : uint8_t { kLeft, kRight, kMiddle };

struct MouseReport {
  enum class Kind : uint8_t { kMove, kPress, kRelease, kWheel };
  Kind kind = Kind::kMove;
  MouseButton button = MouseButton::kLeft;  // for kPress and kRelease
  int row = 0;                              // may lie off the screen: the driver clamps
  int column = 0;
  int wheel = 0;  // for kWheel: steps, negative away from the user (up)
  bool operator==(const MouseReport&) const = default;
};

}  // namespace pc
