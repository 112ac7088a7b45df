// Public operations of the utils module.
#pragma once

#include "../types.h"
#include "path_names.h"
