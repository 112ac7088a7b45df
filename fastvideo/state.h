// The resident state of fastvideo, which the installation sets and the interrupt entry uses.
// It lives in the part of the program segment prefix that DOS no longer needs once the program
// runs (the FCBs and the command tail, from 5Ch), laid out by entry.S; the names carry C linkage
// so that install.cpp reaches them by name.
#pragma once

#include <stdint.h>

#include "lib/types.h"

// A far pointer as LSS loads it: a 32-bit offset, then the segment.
struct [[gnu::packed]] StackPointer {
  uint32_t offset;
  uint16_t segment;
};
static_assert(sizeof(StackPointer) == 6, "LSS reads six bytes");

// Bytes of the stack the served functions run on; fastvideo.ld reserves the same number. See
// docs/resident-programs.md for how the deepest path was measured.
constexpr uint16_t kPrivateStackSize = 288;

constexpr int16_t kRows = 25;
constexpr int16_t kColumns = 80;
constexpr int16_t kPages = 4;
constexpr int16_t kCellsPerPage = 2048;

extern "C" {
// The cursor as INT 10h 02h takes it in DX: the column in the low byte, the row in the high one.
extern uint16_t fv_cursor;
extern uint8_t fv_column;
extern uint8_t fv_row;
// The cursor's cell within a page, row table[row] + column, kept with every move so that the
// served writes need no row lookup; meaningful only while fv_off_screen is clear.
extern uint16_t fv_cell;
extern uint8_t fv_busy;
// Set while the cursor lies outside the 25 x 80 screen: then every drawing call is passed on.
extern uint8_t fv_off_screen;
extern int16_t fv_page_table[kPages];
extern int16_t fv_row_table[kRows];
extern uint16_t fv_text_segment;
extern VECTOR fv_previous;
extern StackPointer fv_caller_stack;
extern StackPointer fv_private_stack;
// The private stack: it takes the place of the installation code once the program is resident.
extern uint8_t fv_stack[kPrivateStackSize];
// End of what stays resident: the top of the private stack (fastvideo.ld).
extern char fv_resident_end[];
}
