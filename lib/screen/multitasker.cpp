// The multitasker's interrupt 7Fh: its signature, the port service and the time slice.
#include "layouts/memory.h"
#include "platform/seam.h"
#include "screen.h"

namespace {

constexpr int16_t kMultitaskerInterrupt = 0x7F;
constexpr uint8_t kNearJump = 0xE9;

// Port 1 and 2 go to the multitasker as FFFCh and FFFDh; 0 means the port is not one of them.
uint16_t PortIdentifier(int16_t port) {
  switch (port) {
    case 1:
      return 0xFFFC;
    case 2:
      return 0xFFFD;
    default:
      return 0;
  }
}

SYSINT_REGS Multitasker(uint16_t ax, uint16_t bx) {
  SYSINT_REGS regs{};
  regs.AXregister = static_cast<int16_t>(ax);
  regs.BXregister = static_cast<int16_t>(bx);
  sysint(kMultitaskerInterrupt, &regs, &regs);
  return regs;
}

}  // namespace

// The signature sits at offset 0 of the segment the vector points into, not at the vector's
// own offset.
BOOLEAN MultiTasking() {
  const uint16_t segment =
      platform::PeekWord(0x0000, layout::memory::VectorSegment(kMultitaskerInterrupt));
  return platform::PeekByte(segment, 0) == kNearJump ? TRUE : FALSE;
}

void RequestPort(int16_t Port, BOOLEAN* GotIt) {
  *GotIt = TRUE;
  const uint16_t id = PortIdentifier(Port);
  if (id == 0) {
    *GotIt = FALSE;
    return;
  }
  const SYSINT_REGS regs = Multitasker(0x0000, id);
  if ((regs.AXregister & 0xFF) != 0) *GotIt = FALSE;
}

void ReleasePort(int16_t Port) {
  const uint16_t id = PortIdentifier(Port);
  if (id != 0) Multitasker(0x0100, id);
}

void ReleaseTimeSlice() {
  Multitasker(0x0200, 0);
}
