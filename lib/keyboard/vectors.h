// Reading and writing entries of the interrupt table. Kept apart from the rest of the keyboard
// module so that a resident program can link these two and nothing else of the library.
#pragma once

#include <stdint.h>

#include "lib/types.h"

// Copies the vector of interrupt `InterruptNumber` (0000:4n) into `*Vector`, with maskable
// interrupts off during the copy and on afterwards.
void IntrGetVector(uint16_t InterruptNumber, VECTOR* Vector);
// Stores `isr` as the vector of interrupt `InterruptNumber`, with interrupts off during the copy.
void IntrSetVector(uint16_t InterruptNumber, VECTOR isr);
