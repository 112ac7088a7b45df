#include "pc/cpu/divides.h"

#include <x86emu.h>

#include "pc/cpu/cpu_access.h"
#include "pc/cpu/instruction.h"
#include "pc/machine.h"

namespace pc {

namespace {

// The cheap look at every instruction: past its prefixes, AAM or a group 3 word instruction?
bool MayTrap(const Machine& machine, uint32_t csBase, uint16_t ip) {
  for (uint16_t i = 0; i < 15; ++i) {
    uint8_t b = machine.Read8(csBase + uint16_t(ip + i));
    if (IsPrefixByte(b)) continue;
    return b == 0xD4 || b == 0xF7;
  }
  return false;
}

}  // namespace

bool RaiseHostTrappingDivide(Machine& machine) {
  const auto& x = CpuAccess::Of(machine)->x86;
  if (!MayTrap(machine, x.R_CS_BASE, x.R_IP)) return false;
  Instruction insn(machine);
  if (!insn.Start()) return false;
  bool traps = false;
  if (insn.opcode() == 0xD4) {
    traps = insn.Next() == 0;
  } else {
    insn.ReadModRm();
    unsigned bytes = insn.operand32() ? 4 : 2;
    if (insn.reg() != 7 || !insn.Runnable(bytes)) return false;
    uint32_t divisor = insn.Load(bytes);
    uint32_t high = insn.Register(2, bytes);  // DX or EDX
    uint32_t low = insn.Register(0, bytes);   // AX or EAX
    traps = bytes == 2 ? divisor == 0xFFFF && high == 0x8000 && low == 0
                       : divisor == 0xFFFFFFFF && high == 0x80000000 && low == 0;
  }
  if (!traps) return false;
  machine.RaiseFault(0);
  return true;
}

}  // namespace pc
