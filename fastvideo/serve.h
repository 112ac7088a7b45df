// The teletype control characters, served in C++ on the private stack; entry.S serves the rest
// of fastvideo's functions itself.
#pragma once

#include <stdint.h>

// Backspace, tab, line feed and carriage return of INT 10h 0Eh, for `page` 0 to 3 with the cursor
// on the screen. The caller's registers come back unchanged.
extern "C" void FvTeletypeControl(uint32_t character, uint32_t page);
