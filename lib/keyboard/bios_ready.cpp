// The BIOS test for a waiting key.
#include "keyboard.h"
#include "layouts/flags.h"
#include "platform/seam.h"

BOOLEAN _KbdReady() {
  platform::Registers regs{};
  regs.ax = Keyboard101 ? 0x1100 : 0x0100;
  const uint16_t flags = platform::Interrupt(0x16, regs);
  const BOOLEAN waiting = (flags & layout::flags::kZero) == 0 ? TRUE : FALSE;
  // The background task runs after every poll, key or no key.
  BgPend();
  return waiting;
}
