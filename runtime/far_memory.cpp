// Memory blocks from DOS (INT 21h 48h, 49h, 4Ah): room outside the program's own segments,
// reached through the seam's far memory.
#include "platform/seam.h"
#include "runtime/dos.h"
#include "runtime/runtime.h"

namespace rt {

uint16_t AllocateFar(uint16_t paragraphs) {
  if (paragraphs == 0) return 0;
  platform::Registers regs{};
  regs.ax = 0x4800;
  regs.bx = paragraphs;
  return dos::Call(regs) ? regs.ax : 0;
}

uint16_t LargestFar() {
  platform::Registers regs{};
  regs.ax = 0x4800;
  regs.bx = 0xFFFF;
  // No DOS has a whole megabyte free: the call fails and says what it could give.
  if (dos::Call(regs)) {
    FreeFar(regs.ax);
    return 0xFFFF;
  }
  return regs.bx;
}

bool ResizeFar(uint16_t segment, uint16_t paragraphs) {
  platform::Registers regs{};
  regs.ax = 0x4A00;
  regs.es = segment;
  regs.bx = paragraphs;
  return dos::Call(regs);
}

void FreeFar(uint16_t segment) {
  if (segment == 0) return;
  platform::Registers regs{};
  regs.ax = 0x4900;
  regs.es = segment;
  dos::Call(regs);
}

}  // namespace rt
