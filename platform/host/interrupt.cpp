#include "pc/machine.h"
#include "platform/host/state.h"
#include "platform/seam.h"

namespace platform {

uint16_t Interrupt(uint8_t number, Registers& regs) {
  pc::Machine& m = host::RequireMachine();
  pc::Regs r{regs.ax, regs.bx, regs.cx, regs.dx, regs.si, regs.di, regs.ds, regs.es};
  bool outermost = m.callDepth() == 0;
  uint16_t flags = m.CallInterrupt(number, r);
  if (m.stopped() && outermost) {
    // Nothing can go on in native code once the machine has stopped under it.
    if (m.stopReason() == pc::Stop::kExit) {
      throw host::ProgramEnded{uint8_t(m.exitStatus()), false, 0};
    }
    throw host::MachineStopped{m.exitStatus(), m.stopMessage()};
  }
  regs = {r.ax, r.bx, r.cx, r.dx, r.si, r.di, r.ds, r.es};
  return flags;
}

uint16_t KeyboardCall(uint16_t ax) {
  Registers regs{};
  regs.ax = ax;
  Interrupt(0x16, regs);
  return regs.ax;
}

}  // namespace platform
