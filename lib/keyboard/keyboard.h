// Public operations of the keyboard module.
#pragma once

#include "../types.h"
