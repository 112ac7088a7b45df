#include "pc/cpu/checked.h"

#include "pc/cpu/cpu_model.h"
#include "pc/cpu/divides.h"
#include "pc/cpu/length_limit.h"
#include "pc/cpu/prefixes.h"
#include "pc/cpu/shifts.h"

namespace pc {

bool RunChecked(Machine& machine, const PrefixRepeats& prefixes) {
  if (prefixes.length == prefixes.at.size()) return RaiseTooLongInstruction(machine);
  switch (prefixes.opcode) {
    case 0xC0:
    case 0xC1:
    case 0xD2:
    case 0xD3:
    case 0x0F:
      return RunShift(machine);
    case 0xD4:
    case 0xF7:
      return RaiseHostTrappingDivide(machine);
    case 0x9C:
    case 0x9D:
      return RunFlagsTransfer(machine);
    default:
      return false;
  }
}

}  // namespace pc
