#include "pc/cpu/instruction.h"

#include <x86emu.h>

#include "pc/cpu/cpu_access.h"
#include "pc/machine.h"

namespace pc {

namespace {

constexpr unsigned kMaxLength = 15;  // longer instructions fault on a 386

constexpr int kNoSegment = -1;

// Segment register index of a segment override prefix, kNoSegment for other bytes.
constexpr int OverrideSegment(uint8_t byte) {
  switch (byte) {
    case 0x26:
      return R_ES_INDEX;
    case 0x2E:
      return R_CS_INDEX;
    case 0x36:
      return R_SS_INDEX;
    case 0x3E:
      return R_DS_INDEX;
    case 0x64:
      return R_FS_INDEX;
    case 0x65:
      return R_GS_INDEX;
    default:
      return kNoSegment;
  }
}

}  // namespace

Instruction::Instruction(Machine& machine)
    : machine_(machine), emu_(CpuAccess::Of(machine)), ip_(machine.ip()) {}

uint8_t Instruction::Next() {
  uint32_t at = emu_->x86.R_CS_BASE + uint16_t(ip_ + length_);
  ++length_;
  return machine_.Read8(at);
}

uint32_t Instruction::Fetch(unsigned bytes) {
  uint32_t value = 0;
  for (unsigned i = 0; i < bytes; ++i) value |= uint32_t(Next()) << (8 * i);
  return value;
}

bool Instruction::Start() {
  const auto& x = emu_->x86;
  if ((x.R_CR0 & 1) != 0 || ACC_D(x.R_CS_ACC)) return false;
  for (;;) {
    if (length_ >= kMaxLength) return false;
    uint8_t byte = Next();
    int segment = OverrideSegment(byte);
    if (segment != kNoSegment) {
      segment_ = segment;
    } else if (byte == 0x66) {
      operand32_ = true;
    } else if (byte == 0x67) {
      address32_ = true;
    } else if (byte == 0xF0) {
      return false;  // LOCK: an invalid opcode with every instruction handled here
    } else if (byte != 0xF2 && byte != 0xF3) {
      opcode_ = byte;
      return true;
    }
  }
}

void Instruction::ReadModRm() {
  uint8_t modrm = Next();
  unsigned mod = modrm >> 6;
  reg_ = (modrm >> 3) & 7;
  rm_ = modrm & 7;
  memory_ = mod != 3;
  if (!memory_) return;
  bool stack = false;
  uint32_t offset = 0;
  if (!address32_) {
    const auto& x = emu_->x86;
    static constexpr bool kStackBased[8] = {false, false, true, true, false, false, true, false};
    switch (rm_) {
      case 0:
        offset = uint32_t(x.R_EBX + x.R_ESI);
        break;
      case 1:
        offset = uint32_t(x.R_EBX + x.R_EDI);
        break;
      case 2:
        offset = uint32_t(x.R_EBP + x.R_ESI);
        break;
      case 3:
        offset = uint32_t(x.R_EBP + x.R_EDI);
        break;
      case 4:
        offset = x.R_ESI;
        break;
      case 5:
        offset = x.R_EDI;
        break;
      case 6:
        offset = mod == 0 ? Fetch(2) : x.R_EBP;
        break;
      case 7:
        offset = x.R_EBX;
        break;
    }
    stack = kStackBased[rm_] && !(mod == 0 && rm_ == 6);
    if (mod == 1) offset += uint32_t(int32_t(int8_t(Fetch(1))));
    if (mod == 2) offset += Fetch(2);
    offset &= 0xFFFF;
  } else {
    if (rm_ == 4) {
      uint8_t sib = Next();
      unsigned scale = sib >> 6;
      unsigned index = (sib >> 3) & 7;
      unsigned base = sib & 7;
      if (index != 4) offset = Reg32(index) << scale;
      if (base == 5 && mod == 0) {
        offset += Fetch(4);
      } else {
        offset += Reg32(base);
        stack = base == 4 || base == 5;
      }
    } else if (rm_ == 5 && mod == 0) {
      offset = Fetch(4);
    } else {
      offset = Reg32(rm_);
      stack = rm_ == 5;
    }
    if (mod == 1) offset += uint32_t(int32_t(int8_t(Fetch(1))));
    if (mod == 2) offset += Fetch(4);
  }
  base_ = segment_ != kNoSegment ? segment_ : stack ? R_SS_INDEX : R_DS_INDEX;
  offset_ = offset;
}

bool Instruction::Runnable(unsigned bytes) const {
  if (length_ > kMaxLength) return false;
  if (!memory_) return true;
  return uint64_t(offset_) + bytes - 1 <= emu_->x86.seg[base_].limit;
}

uint32_t Instruction::Load(unsigned bytes) const {
  if (!memory_) return Register(rm_, bytes);
  uint32_t linear = emu_->x86.seg[base_].base + offset_;
  uint32_t value = 0;
  for (unsigned i = 0; i < bytes; ++i)
    value |= uint32_t(machine_.ProgramRead8(linear + i)) << (8 * i);
  return value;
}

void Instruction::Store(unsigned bytes, uint32_t value) const {
  if (!memory_) {
    SetRegister(rm_, bytes, value);
    return;
  }
  uint32_t linear = emu_->x86.seg[base_].base + offset_;
  for (unsigned i = 0; i < bytes; ++i)
    machine_.ProgramWrite8(linear + i, uint8_t(value >> (8 * i)));
}

uint32_t& Instruction::Reg32(unsigned number) const {
  auto& x = emu_->x86;
  switch (number & 7) {
    case 0:
      return x.R_EAX;
    case 1:
      return x.R_ECX;
    case 2:
      return x.R_EDX;
    case 3:
      return x.R_EBX;
    case 4:
      return x.R_ESP;
    case 5:
      return x.R_EBP;
    case 6:
      return x.R_ESI;
    default:
      return x.R_EDI;
  }
}

// Byte registers 0-3 are AL, CL, DL, BL; 4-7 are AH, CH, DH, BH.
uint32_t Instruction::Register(unsigned number, unsigned bytes) const {
  if (bytes == 1) return (Reg32(number & 3) >> (number & 4 ? 8 : 0)) & 0xFF;
  uint32_t value = Reg32(number);
  return bytes == 2 ? value & 0xFFFF : value;
}

void Instruction::SetRegister(unsigned number, unsigned bytes, uint32_t value) const {
  if (bytes == 1) {
    unsigned shift = number & 4 ? 8 : 0;
    uint32_t& r = Reg32(number & 3);
    r = (r & ~(0xFFu << shift)) | ((value & 0xFF) << shift);
  } else if (bytes == 2) {
    uint32_t& r = Reg32(number);
    r = (r & 0xFFFF0000u) | (value & 0xFFFF);
  } else {
    Reg32(number) = value;
  }
}

uint32_t& Instruction::flags() const {
  return emu_->x86.R_EFLG;
}

void Instruction::Finish() {
  emu_->x86.R_IP = uint16_t(ip_ + length_);
  ++emu_->x86.R_TSC;
}

}  // namespace pc
