#include "pc/cpu/length_limit.h"

#include <x86emu.h>

#include "pc/machine.h"

namespace pc {

namespace {

constexpr unsigned kMaxLength = 15;

bool IsPrefix(uint8_t b) {
  switch (b) {
    case 0x26:
    case 0x2E:
    case 0x36:
    case 0x3E:
    case 0x64:
    case 0x65:
    case 0x66:
    case 0x67:
    case 0xF0:
    case 0xF2:
    case 0xF3:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool RaiseTooLongInstruction(Machine& machine) {
  const auto& x = machine.emu()->x86;
  for (unsigned i = 0; i < kMaxLength; ++i) {
    if (!IsPrefix(machine.Read8(x.R_CS_BASE + uint16_t(x.R_IP + i)))) return false;
  }
  machine.RaiseFault(0x0D);
  return true;
}

}  // namespace pc
