// Where the answers of the current question stand among its slots, for drawing and asking alike.
#pragma once

#include "sheets.h"

namespace sheet {

// The slot, counted from 1, that shows answer `Number`; 0 when that answer is not shown.
int16_t SlotOfAnswer(int16_t Number);
// Characters of a slot's text, never counted past the slot's width.
int16_t SlotLength(const unsigned char* Text, int16_t MaxLength);

}  // namespace sheet
