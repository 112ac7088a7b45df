// The installer's public operation besides main.
#pragma once

#include <stdint.h>

// Creates one directory (DOS 39h): 0, or -1 when DOS refuses (it exists, or a bad path).
int16_t MakeDirectory(const char* pathName);
