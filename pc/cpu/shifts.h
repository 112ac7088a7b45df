// Shifts and rotates by a count in CL or in an immediate byte: SHLD and SHRD (0F A4, A5, AC, AD)
// and ROL, ROR, RCL, RCR, SHL, SHR, SAR (C0, C1, D2, D3). A 386 takes such a count modulo 32;
// the CPU library takes it whole, so it gets counts of 32 and more wrong (the 64-bit shifts g++
// writes use them), and SAR of a byte or word by its width or more as well. The machine runs
// these instructions itself.
#pragma once

namespace pc {

class Machine;

// When CS:IP holds one of these instructions: runs it as a 386 does, moves IP past it, counts it
// and returns true. Returns false, having changed nothing, for any other instruction, and for one
// that would fault, which the CPU library then runs (and faults on) as before.
bool RunShift(Machine& machine);

}  // namespace pc
