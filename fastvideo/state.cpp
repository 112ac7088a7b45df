#include "state.h"

extern "C" {
int16_t fv_row;
int16_t fv_column;
int16_t fv_page_table[kPages];
int16_t fv_row_table[kRows];
uint16_t fv_text_segment;
VECTOR fv_previous;
uint8_t fv_busy;
StackPointer fv_caller_stack;
StackPointer fv_private_stack;
alignas(4) uint8_t fv_stack[kPrivateStackSize];
}
