// The mouse module's worker shared by its files.
#pragma once

#include "mouse.h"

namespace mou {

// Reads the driver once and queues what happened since the last poll.
void Poll();

}  // namespace mou
