// Public operations of the textlib module.
#pragma once

#include "../types.h"
