// One instruction at CS:IP read the way a 386 in real mode reads it: prefixes, the ModRM byte
// with 16-bit or 32-bit addressing, immediates; and the registers and memory it names. For the
// few instructions the machine runs natively instead of the CPU library.
#pragma once

#include <cstdint>

struct x86emu_s;

namespace pc {

class Machine;

// The prefix bytes of a 386: segment overrides, operand and address size, LOCK, REPNE, REP.
constexpr bool IsPrefixByte(uint8_t byte) {
  switch (byte) {
    case 0x26:
    case 0x2E:
    case 0x36:
    case 0x3E:
    case 0x64:
    case 0x65:
    case 0x66:
    case 0x67:
    case 0xF0:
    case 0xF2:
    case 0xF3:
      return true;
    default:
      return false;
  }
}

class Instruction {
 public:
  explicit Instruction(Machine& machine);

  // Reads the prefixes and the first opcode byte. False when the CPU is not in 16-bit real mode,
  // the instruction is locked or longer than a CPU takes: such code stays with the CPU library.
  bool Start();
  uint8_t opcode() const { return opcode_; }
  uint8_t Next();  // the next instruction byte
  bool operand32() const { return operand32_; }

  // The ModRM byte with its SIB byte and displacement.
  void ReadModRm();
  uint8_t reg() const { return reg_; }  // its reg field

  // False when the CPU would fault on the instruction read so far with an r/m operand `bytes`
  // wide: longer than 15 bytes, or memory reaching past its segment's limit.
  bool Runnable(unsigned bytes) const;
  // The r/m operand, 1, 2 or 4 bytes wide; memory is read and written as the program's accesses.
  uint32_t Load(unsigned bytes) const;
  void Store(unsigned bytes, uint32_t value) const;

  uint32_t Register(unsigned number, unsigned bytes) const;
  void SetRegister(unsigned number, unsigned bytes, uint32_t value) const;
  uint32_t& flags() const;

  // Moves IP past the bytes read and counts the instruction.
  void Finish();

 private:
  uint32_t& Reg32(unsigned number) const;
  uint32_t Fetch(unsigned bytes);  // a little-endian immediate or displacement

  Machine& machine_;
  x86emu_s* emu_;
  uint16_t ip_;
  unsigned length_ = 0;
  uint8_t opcode_ = 0;
  bool operand32_ = false;
  bool address32_ = false;
  int segment_ = -1;  // an override's segment register index, or -1
  uint8_t reg_ = 0;
  uint8_t rm_ = 0;
  bool memory_ = false;
  int base_ = -1;  // segment register of the memory operand
  uint32_t offset_ = 0;
};

}  // namespace pc
