// Instructions longer than a 386 takes. The CPU library reads prefixes without end, and writes
// six characters of disassembly for each LOCK or REP into a 256-byte buffer with a pointer right
// behind it: a run of prefixes overwrites host memory. A 386 raises a general protection fault
// for an instruction longer than 15 bytes; the machine raises it itself before the CPU library
// reads such prefixes.
#pragma once

namespace pc {

class Machine;

// When CS:IP holds 15 or more prefix bytes in a row: raises INT 0Dh as the CPU does and returns
// true. Returns false, having changed nothing, otherwise.
bool RaiseTooLongInstruction(Machine& machine);

}  // namespace pc
