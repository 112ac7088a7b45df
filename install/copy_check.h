// Whether a copy really arrived: the command processor's own outcome cannot be learnt.
#pragma once

#include "lib/types.h"

// TRUE when every file that the pattern `filesToCopy` (A:\*.*) names is found under the
// copy target `target` (C:\TRV) with the same size. Uses DOS find first and next.
BOOLEAN CopyArrived(const char* filesToCopy, const char* target);
