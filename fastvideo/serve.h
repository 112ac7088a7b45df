// The served video functions, called by the entry stub on the private stack.
#pragma once

#include <stdint.h>

// The caller's registers as the entry stub leaves them on the private stack: PUSHAD's block,
// then the segment registers pushed before it. What the served function writes into the low
// halves of eax to edx goes back to the caller; the rest is restored as it was.
struct CallFrame {
  uint32_t edi, esi, ebp, esp, ebx, edx, ecx, eax;
  uint16_t gs, fs, es, ds;
};
static_assert(sizeof(CallFrame) == 40, "layout fixed by entry.S");

extern "C" void FvServe(CallFrame* frame);
