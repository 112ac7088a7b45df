// Private to the windows module and its tests: the slot table and the save and restore workers.
#pragma once

#include "windows.h"

inline constexpr WindowSpecifier kWindowSlots = 10;

extern Window* windows[kWindowSlots];

void _WndSave(WindowSpecifier windowIndex);
void _WndRestore(WindowSpecifier windowIndex);
