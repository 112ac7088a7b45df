// The few machine operations fastvideo's installation needs, as inline asm: a video BIOS call,
// the data segment and the DOS stay-resident call. The served paths are all in entry.S.
#pragma once

#include <stdint.h>

namespace fv {

struct VideoRegisters {
  uint16_t ax, bx, cx, dx;
};

// INT 10h. Some BIOSes destroy BP and DS in their scroll functions, so both are kept here, and ES
// with them, since the compiled code relies on ES = DS.
inline void Video(VideoRegisters& r) {
  asm volatile(
      "pushl %%ebp\n\t"
      "pushw %%ds\n\t"
      "pushw %%es\n\t"
      "int $0x10\n\t"
      "popw %%es\n\t"
      "popw %%ds\n\t"
      "popl %%ebp"
      : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx)
      :
      : "cc", "memory");
}

inline uint16_t DataSegment() {
  uint16_t segment;
  asm("movw %%ds, %0" : "=r"(segment));
  return segment;
}

// DOS INT 21h function 31h.
[[noreturn]] inline void StayResident(uint16_t paragraphs, uint8_t status) {
  asm volatile("int $0x21" : : "a"(static_cast<uint16_t>(0x3100 | status)), "d"(paragraphs));
  __builtin_unreachable();
}

}  // namespace fv
