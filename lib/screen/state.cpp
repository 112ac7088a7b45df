// The screen module's state, with the value each part holds before ScnInit (lib/screen/state.h).
#include "internal.h"

scn::State scn::state;
ScreenCell ScreenSaveArea[2000] = {};
