#include "pc/cpu/prefixes.h"

#include <x86emu.h>

#include "pc/cpu/cpu_access.h"
#include "pc/cpu/instruction.h"
#include "pc/machine.h"

namespace pc {

PrefixRepeats RepeatedSizePrefixes(Machine& machine) {
  const auto& x = CpuAccess::Of(machine)->x86;
  PrefixRepeats repeats;
  bool operandSize = false;
  bool addressSize = false;
  for (unsigned i = 0; i < repeats.at.size(); ++i) {
    uint32_t at = x.R_CS_BASE + uint16_t(x.R_IP + i);
    uint8_t byte = machine.Read8(at);
    if (!IsPrefixByte(byte)) {
      repeats.opcode = byte;
      break;
    }
    bool* seen = byte == 0x66 ? &operandSize : byte == 0x67 ? &addressSize : nullptr;
    if (seen == nullptr) continue;
    if (*seen) repeats.at[repeats.count++] = at;
    *seen = true;
  }
  return repeats;
}

}  // namespace pc
