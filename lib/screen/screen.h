// Public operations of the screen module.
#pragma once

#include "../types.h"
