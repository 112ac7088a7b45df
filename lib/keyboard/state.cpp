// The keyboard module's state, with the value each part holds at program start
// (lib/keyboard/state.h).
#include "state.h"

kbd::State kbd::state;
