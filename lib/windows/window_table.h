// Private to the windows module and its tests: the slot table and the save and restore workers.
#pragma once

#include "windows.h"

inline constexpr WindowSpecifier kWindowSlots = 10;

namespace wnd {

// The windows module's state: the slots, empty at program start.
struct State {
  Window* windows[kWindowSlots] = {};
};

extern State state;

}  // namespace wnd

inline constexpr Window* (&windows)[kWindowSlots] = wnd::state.windows;

void _WndSave(WindowSpecifier windowIndex);
void _WndRestore(WindowSpecifier windowIndex);
