// The shared country globals: zero at program start; a program fills them through the country
// operations. Line input reads currentCountryCode to decide which characters are printable.
#pragma once

#include "../types.h"

extern int16_t currentCountryCode;
extern int16_t currentCodePage;
