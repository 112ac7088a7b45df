// Divisions the CPU library carries out on the host's own divider with operands the host traps
// on: AAM with a base of 0 (D4 00), and IDIV of the most negative dividend by -1 (F7 /7, word or
// double word), whose quotient does not fit. A 386 raises a divide error on both; the host
// process would die of SIGFPE. The machine raises the divide error itself before the CPU
// library gets to them.
#pragma once

namespace pc {

class Machine;

// When CS:IP holds such a division: raises INT 0 as the CPU does for a divide error and returns
// true. Returns false, having changed nothing, for any other instruction.
bool RaiseHostTrappingDivide(Machine& machine);

}  // namespace pc
