// The lists module's state, empty at program start (lib/lists/state.h).
#include "state.h"

lst::State lst::state;
