// The resident state of fastvideo: everything the interrupt entry and the served functions share.
// The names carry C linkage because the entry stub (entry.S) reaches them by name.
#pragma once

#include <stdint.h>

#include "lib/types.h"

// A far pointer as LSS loads it: a 32-bit offset, then the segment.
struct [[gnu::packed]] StackPointer {
  uint32_t offset;
  uint16_t segment;
};
static_assert(sizeof(StackPointer) == 6, "LSS reads six bytes");

// Bytes of the stack the served functions run on; see docs/resident-programs.md for how the
// deepest path was measured.
constexpr uint16_t kPrivateStackSize = 384;

constexpr int16_t kRows = 25;
constexpr int16_t kColumns = 80;
constexpr int16_t kPages = 4;
constexpr int16_t kCellsPerPage = 2048;

extern "C" {
extern int16_t fv_row;
extern int16_t fv_column;
extern int16_t fv_page_table[kPages];
extern int16_t fv_row_table[kRows];
extern uint16_t fv_text_segment;
extern VECTOR fv_previous;
extern uint8_t fv_busy;
extern StackPointer fv_caller_stack;
extern StackPointer fv_private_stack;
extern uint8_t fv_stack[kPrivateStackSize];
// End of the static data, placed by the linker script after everything that stays resident.
extern char fv_static_end[];
}
