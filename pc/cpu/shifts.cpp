#include "pc/cpu/shifts.h"

#include <x86emu.h>

#include <array>
#include <bit>
#include <cstdint>

#include "layouts/flags.h"
#include "pc/cpu/cpu_access.h"
#include "pc/cpu/instruction.h"
#include "pc/machine.h"

namespace pc {

namespace {

// What a byte at the start of an instruction says about it here.
enum class Lead : uint8_t { kOther, kPrefix, kShift, kTwoByte };

constexpr std::array<Lead, 256> kLeads = [] {
  std::array<Lead, 256> leads{};
  for (int b : {0x26, 0x2E, 0x36, 0x3E, 0x64, 0x65, 0x66, 0x67, 0xF0, 0xF2, 0xF3}) {
    leads[b] = Lead::kPrefix;
  }
  for (int b : {0xC0, 0xC1, 0xD2, 0xD3}) leads[b] = Lead::kShift;
  leads[0x0F] = Lead::kTwoByte;
  return leads;
}();

bool IsDoubleShift(uint8_t second) {
  return (second & 0xF6) == 0xA4;  // A4, A5: SHLD; AC, AD: SHRD
}

// The cheap look at every instruction: past its prefixes, is it one run here?
bool HandledHere(const Machine& machine, uint32_t csBase, uint16_t ip) {
  for (uint16_t i = 0; i < 15; ++i) {
    switch (kLeads[machine.Read8(csBase + uint16_t(ip + i))]) {
      case Lead::kPrefix:
        continue;
      case Lead::kShift:
        return true;
      case Lead::kTwoByte:
        return IsDoubleShift(machine.Read8(csBase + uint16_t(ip + i + 1)));
      case Lead::kOther:
        return false;
    }
  }
  return false;
}

// The reg field of C0, C1, D2, D3; /6 acts as SHL on a 386.
enum Group2 : unsigned { kRol, kRor, kRcl, kRcr, kShl, kShr, kSal, kSar };

struct Outcome {
  uint32_t value = 0;
  bool carry = false;
  bool overflow = false;  // defined for a count of 1; other counts get the same rule
  bool rotate = false;    // only CF and OF change
};

uint32_t Mask(unsigned bits) {
  return uint32_t((uint64_t(1) << bits) - 1);
}

bool Top(uint32_t value, unsigned bits) {
  return ((value >> (bits - 1)) & 1) != 0;
}

// SHLD or SHRD by 1 to 31. A word shifted by more than 16 has no defined result; it gets what
// later CPUs and DOSBox give, the source filling in again.
Outcome DoubleShift(bool left, unsigned bits, uint32_t d, uint32_t s, unsigned count) {
  uint64_t joined;
  unsigned width;
  if (bits == 32) {
    joined = left ? (uint64_t(d) << 32) | s : (uint64_t(s) << 32) | d;
    width = 64;
  } else {
    joined = left ? (uint64_t(d) << 32) | (uint64_t(s) << 16) | s
                  : (uint64_t(s) << 32) | (uint64_t(s) << 16) | d;
    width = 48;
  }
  Outcome out;
  if (left) {
    out.value = uint32_t((joined << count) >> (width - bits)) & Mask(bits);
    out.carry = ((joined >> (width - count)) & 1) != 0;
  } else {
    out.value = uint32_t(joined >> count) & Mask(bits);
    out.carry = ((joined >> (count - 1)) & 1) != 0;
  }
  out.overflow = Top(out.value ^ d, bits);
  return out;
}

// ROL..SAR by 1 to 31, on `bits` of d.
Outcome Shift(unsigned operation, unsigned bits, uint32_t d, unsigned count, bool carryIn) {
  const uint32_t mask = Mask(bits);
  Outcome out;
  switch (operation) {
    case kRol: {
      unsigned k = count % bits;
      out.value = k ? ((d << k) | (d >> (bits - k))) & mask : d;
      out.carry = (out.value & 1) != 0;
      out.overflow = Top(out.value, bits) != out.carry;
      out.rotate = true;
      break;
    }
    case kRor: {
      unsigned k = count % bits;
      out.value = k ? ((d >> k) | (d << (bits - k))) & mask : d;
      out.carry = Top(out.value, bits);
      out.overflow = Top(out.value ^ (out.value << 1), bits);
      out.rotate = true;
      break;
    }
    case kRcl:
    case kRcr: {
      // The carry joins the operand as its top bit.
      unsigned k = count % (bits + 1);
      uint64_t ring = (uint64_t(carryIn) << bits) | d;
      const uint64_t all = (uint64_t(1) << (bits + 1)) - 1;
      if (k != 0) {
        ring = operation == kRcl ? (ring << k) | (ring >> (bits + 1 - k))
                                 : (ring >> k) | (ring << (bits + 1 - k));
        ring &= all;
      }
      out.value = uint32_t(ring) & mask;
      out.carry = ((ring >> bits) & 1) != 0;
      out.overflow =
          operation == kRcl ? Top(out.value, bits) != out.carry : Top(d, bits) != carryIn;
      out.rotate = true;
      break;
    }
    case kShl:
    case kSal: {
      uint64_t wide = uint64_t(d) << count;
      out.value = uint32_t(wide) & mask;
      out.carry = ((wide >> bits) & 1) != 0;
      out.overflow = Top(out.value, bits) != out.carry;
      break;
    }
    case kShr:
      out.value = d >> count;
      out.carry = ((d >> (count - 1)) & 1) != 0;
      out.overflow = Top(d, bits);
      break;
    case kSar: {
      int64_t signedD = int64_t(uint64_t(d) << (64 - bits)) >> (64 - bits);
      out.value = uint32_t(signedD >> count) & mask;
      out.carry = ((signedD >> (count - 1)) & 1) != 0;
      break;
    }
  }
  return out;
}

uint32_t NewFlags(uint32_t flags, const Outcome& out, unsigned bits) {
  uint32_t changed = layout::flags::kCarry | layout::flags::kOverflow;
  uint32_t set =
      (out.carry ? layout::flags::kCarry : 0) | (out.overflow ? layout::flags::kOverflow : 0);
  if (!out.rotate) {
    changed |= layout::flags::kSign | layout::flags::kZero | layout::flags::kParity;
    if (Top(out.value, bits)) set |= layout::flags::kSign;
    if (out.value == 0) set |= layout::flags::kZero;
    if (std::popcount(out.value & 0xFF) % 2 == 0) set |= layout::flags::kParity;
  }
  return (flags & ~changed) | set;
}

}  // namespace

bool RunShift(Machine& machine) {
  const auto& x = CpuAccess::Of(machine)->x86;
  if (!HandledHere(machine, x.R_CS_BASE, x.R_IP)) return false;
  Instruction insn(machine);
  if (!insn.Start()) return false;
  bool isDouble = false;
  bool left = false;
  bool countInCl = false;
  unsigned bytes = insn.operand32() ? 4 : 2;
  uint8_t opcode = insn.opcode();
  if (opcode == 0x0F) {
    uint8_t second = insn.Next();
    if (!IsDoubleShift(second)) return false;
    isDouble = true;
    left = second < 0xA8;
    countInCl = (second & 1) != 0;
  } else if (opcode == 0xC0 || opcode == 0xC1 || opcode == 0xD2 || opcode == 0xD3) {
    countInCl = opcode >= 0xD2;
    if ((opcode & 1) == 0) bytes = 1;
  } else {
    return false;
  }
  insn.ReadModRm();
  unsigned count = (countInCl ? insn.Register(1, 1) : insn.Next()) & 31;
  if (!insn.Runnable(bytes)) return false;
  uint32_t d = insn.Load(bytes);
  // A count of 0 changes neither the operand nor the flags.
  if (count != 0) {
    unsigned bits = bytes * 8;
    uint32_t& flags = insn.flags();
    Outcome out = isDouble
                      ? DoubleShift(left, bits, d, insn.Register(insn.reg(), bytes), count)
                      : Shift(insn.reg(), bits, d, count, (flags & layout::flags::kCarry) != 0);
    insn.Store(bytes, out.value);
    flags = NewFlags(flags, out, bits);
  }
  insn.Finish();
  return true;
}

}  // namespace pc
