// The instructions the machine runs or faults itself in place of the CPU library: one longer
// than a 386 takes, the shifts, the divisions the host traps on, PUSHF and POPF, and HLT with
// interrupts off. The first byte past an instruction's prefixes tells them apart, so that any
// other instruction costs one look at its first byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "pc/cpu/instruction.h"

namespace pc {

class Machine;
struct PrefixRepeats;

inline constexpr uint8_t kHlt = 0xF4;

// First bytes of the instructions looked at further: the prefixes, the shifts (C0, C1, D2, D3,
// 0F for SHLD and SHRD), AAM (D4), group 3 (F7, IDIV), PUSHF and POPF (9C, 9D) and HLT.
inline constexpr std::array<bool, 256> kCheckedLeads = [] {
  std::array<bool, 256> leads{};
  for (int b = 0; b < 256; ++b) leads[std::size_t(b)] = IsPrefixByte(uint8_t(b));
  for (int b : {0xC0, 0xC1, 0xD2, 0xD3, 0x0F, 0xD4, 0xF7, 0x9C, 0x9D, int(kHlt)}) {
    leads[std::size_t(b)] = true;
  }
  return leads;
}();

// Runs or faults the instruction at CS:IP, whose prefixes and first byte past them are
// `prefixes`, when it is one the machine takes itself but HLT: true when it did.
bool RunChecked(Machine& machine, const PrefixRepeats& prefixes);

}  // namespace pc
