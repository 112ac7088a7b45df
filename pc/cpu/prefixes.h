// Prefixes given more than once. A 386 takes a second operand-size (66h) or address-size (67h)
// prefix in front of one instruction as the first again; the CPU library toggles the size at
// each, so that 66h 66h would undo itself. The machine shows the repeats to the CPU library as
// LOCK, which it reads and ignores, so that the size is the one a 386 uses.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace pc {

class Machine;

struct PrefixRepeats {
  std::array<uint32_t, 15> at{};  // linear addresses of the repeated bytes
  size_t count = 0;
  uint8_t opcode = 0;  // the first byte after the prefixes (0 after 15 of them)
  size_t length = 0;   // prefix bytes before it: at.size() when the 15 are all prefixes
};

// The repeats of 66h and 67h among the prefixes of the instruction at CS:IP, and its opcode.
PrefixRepeats RepeatedSizePrefixes(Machine& machine);

}  // namespace pc
