// Public operations of the text library: one file of length-prefixed texts, each fetched by its
// designator, the byte offset of its record. A record is a signed 16-bit little-endian length N
// followed by N bytes of text, the last of them a NUL. At most one library is open at a time.
#pragma once

#include <stdint.h>

#include "lib/types.h"

void TxtStartUp();
// Opens `LibraryName` with the stream mode `Access` ("rb"). 1 (the descriptor), or -1.
int16_t TxtOpen(const char* LibraryName, const char* Access);
// A new copy of the text at `TextDesignator`, NUL included, to be released with TxtFree; null
// on a bad designator, a short file or no memory. `LibraryDescriptor` is not consulted.
unsigned char* TxtSave(int16_t LibraryDescriptor, int32_t TextDesignator);
int16_t TxtFree(unsigned char* TextString);  // always 1; null is ignored
int16_t TxtClose();                          // 1, or -1 when closing fails or nothing is open
int16_t TxtShutDown();                       // closes; always 1
