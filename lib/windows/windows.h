// Public operations of the windows module.
#pragma once

#include "../types.h"
