// The library's one way of issuing a software interrupt.
#include "platform/seam.h"
#include "screen.h"

int16_t sysint(int16_t intr, SYSINT_REGS* inRegisters, SYSINT_REGS* outRegisters) {
  platform::Registers regs{static_cast<uint16_t>(inRegisters->AXregister),
                           static_cast<uint16_t>(inRegisters->BXregister),
                           static_cast<uint16_t>(inRegisters->CXregister),
                           static_cast<uint16_t>(inRegisters->DXregister),
                           static_cast<uint16_t>(inRegisters->SIregister),
                           static_cast<uint16_t>(inRegisters->DIregister),
                           static_cast<uint16_t>(inRegisters->DSregister),
                           static_cast<uint16_t>(inRegisters->ESregister)};
  const uint16_t flags = platform::Interrupt(static_cast<uint8_t>(intr), regs);
  outRegisters->AXregister = static_cast<int16_t>(regs.ax);
  outRegisters->BXregister = static_cast<int16_t>(regs.bx);
  outRegisters->CXregister = static_cast<int16_t>(regs.cx);
  outRegisters->DXregister = static_cast<int16_t>(regs.dx);
  outRegisters->SIregister = static_cast<int16_t>(regs.si);
  outRegisters->DIregister = static_cast<int16_t>(regs.di);
  outRegisters->DSregister = static_cast<int16_t>(regs.ds);
  outRegisters->ESregister = static_cast<int16_t>(regs.es);
  return static_cast<int16_t>(flags);
}
