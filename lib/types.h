// Shared types of the text-mode user-interface library.
#pragma once

#include <stdint.h>

typedef uint8_t BOOLEAN;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef int16_t RESPONSE;
typedef int32_t TICKS;
typedef char* ADDRESS;
typedef void PROCEDURE;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// A far pointer as the interrupt table stores it: offset word first, then segment.
struct VECTOR {
  uint16_t offset;
  uint16_t segment;
};
static_assert(sizeof(VECTOR) == 4, "an interrupt vector is four bytes");

// Far routine without arguments and result, run while the library waits for a key.
typedef void (*BgTask)();

// One screen rectangle, frame included.
struct Box {
  int16_t BeginRow;
  int16_t BeginColumn;
  int16_t EndRow;
  int16_t EndColumn;
};
