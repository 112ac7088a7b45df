// Helpers for DOS tests: INT 21h calls with near buffers, as native code makes them.
#pragma once

#include <cstring>
#include <string>

#include "platform/seam.h"
#include "virtual_pc.h"

struct DosResult {
  platform::Registers regs;
  bool carry;
};

// INT 21h with AH = `function`, other registers from `regs`, DS:DX pointing at `text` (a
// NUL-terminated copy) when given.
inline DosResult Dos21(platform::Registers regs, const char* text = nullptr) {
  if (text) {
    platform::NearBuffer buffer(text, uint16_t(std::strlen(text) + 1));
    regs.ds = buffer.segment();
    regs.dx = buffer.offset();
    uint16_t flags = platform::Interrupt(0x21, regs);
    return {regs, (flags & 1) != 0};
  }
  uint16_t flags = platform::Interrupt(0x21, regs);
  return {regs, (flags & 1) != 0};
}
