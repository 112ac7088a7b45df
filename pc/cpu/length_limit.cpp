#include "pc/cpu/length_limit.h"

#include <x86emu.h>

#include "pc/cpu/cpu_access.h"
#include "pc/cpu/instruction.h"
#include "pc/machine.h"

namespace pc {

namespace {

constexpr unsigned kMaxLength = 15;

}  // namespace

bool RaiseTooLongInstruction(Machine& machine) {
  const auto& x = CpuAccess::Of(machine)->x86;
  for (unsigned i = 0; i < kMaxLength; ++i) {
    if (!IsPrefixByte(machine.Read8(x.R_CS_BASE + uint16_t(x.R_IP + i)))) return false;
  }
  machine.RaiseFault(0x0D);
  return true;
}

}  // namespace pc
