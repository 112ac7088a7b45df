// Public operations of the lists module.
#pragma once

#include "../types.h"
