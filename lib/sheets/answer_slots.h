// Where the answers of the current question stand among its slots, for drawing and asking alike.
#pragma once

#include "sheets.h"

namespace sheet {

// The slot, counted from 1, that shows answer `Number`; 0 when that answer is not shown.
int16_t SlotOfAnswer(int16_t Number);
// Writes one cell of a slot at the output position and moves on. Any byte is a glyph here, so a
// carriage return or a tab in an answer cannot carry the output out of its slot, and, as the
// scanner does, only cells inside the command box's frame are written.
void SlotGlyph(unsigned char Glyph);
// `Count` cells of `Text` from the output position on, as SlotGlyph writes each: the cells inside
// the frame in one store.
void SlotGlyphs(const unsigned char* Text, int32_t Count);
void SlotBlanks(int32_t Count);
// Characters of a slot's text, never counted past the slot's width.
int16_t SlotLength(const unsigned char* Text, int16_t MaxLength);

}  // namespace sheet
