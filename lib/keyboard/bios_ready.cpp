// The BIOS test for a waiting key, and the read of one.
#include "bios_keys.h"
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

BOOLEAN _KbdKeyWaiting() {
  if (Keyboard101 && kbd::KeyInBuffer()) return TRUE;
  return _KbdReady();
}

int16_t _KbdReadKey() {
  return static_cast<int16_t>(platform::KeyboardCall(Keyboard101 ? 0x1000 : 0x0000));
}
