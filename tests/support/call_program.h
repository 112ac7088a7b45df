// Hand-assembled programs of BIOS calls for the virtual PC's tests: each call loads AX, BX, CX,
// DX (and ES, and BP with it), issues the interrupt and keeps the registers it returned at
// 2000:(n * 16), to be read back with Result. The program is entered through INT 60h and ends
// with IRET.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "pc/machine.h"

namespace call_program {

inline constexpr uint16_t kCode = 0x1000;
inline constexpr uint16_t kResults = 0x2000;    // the registers after call n at 2000:(n * 16)
inline constexpr uint16_t kUntouched = 0x5A5A;  // BP and ES before each call, unless given

// What one call left: AX, BX, CX, DX, BP, ES and FLAGS.
struct After {
  uint16_t ax, bx, cx, dx, bp, es, flags;
  uint8_t al() const { return uint8_t(ax); }
  uint8_t dl() const { return uint8_t(dx); }
};

class Program {
 public:
  explicit Program(uint8_t interrupt = 0x10) : interrupt_(interrupt) {
    Emit({0xB8, uint8_t(kResults), uint8_t(kResults >> 8), 0x8E,
          0xD8});  // mov ax, 2000h; mov ds, ax
  }
  // Returns the call's number for Result.
  int Call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0,
           uint16_t es = kUntouched) {
    Load(0xB8, es);                  // mov ax, es
    Emit({0x8E, 0xC0, 0x89, 0xC5});  // mov es, ax; mov bp, ax
    Load(0xB8, ax);
    Load(0xBB, bx);
    Load(0xB9, cx);
    Load(0xBA, dx);
    Emit({0xCD, interrupt_});
    const uint16_t slot = uint16_t(calls_ * 16);
    Emit({0x9C});              // pushf
    Store(0xA3, slot);         // mov [slot], ax
    Emit({0x58});              // pop ax
    Store(0x1E89, slot + 2);   // mov [slot+2], bx
    Store(0x0E89, slot + 4);   // cx
    Store(0x1689, slot + 6);   // dx
    Store(0x2E89, slot + 8);   // bp
    Store(0x068C, slot + 10);  // es
    Store(0xA3, slot + 12);    // the flags, in ax
    return calls_++;
  }
  // Code of the test's own between the calls.
  void Emit(std::initializer_list<uint8_t> bytes) { code_.insert(code_.end(), bytes); }
  std::vector<uint8_t> Code() const {
    std::vector<uint8_t> code = code_;
    code.push_back(0xCF);  // iret
    return code;
  }

 private:
  void Load(uint8_t opcode, uint16_t value) { Emit({opcode, uint8_t(value), uint8_t(value >> 8)}); }
  void Store(uint16_t opcode, uint16_t at) {
    if (opcode > 0xFF) {
      Emit({uint8_t(opcode), uint8_t(opcode >> 8), uint8_t(at), uint8_t(at >> 8)});
    } else {
      Emit({uint8_t(opcode), uint8_t(at), uint8_t(at >> 8)});
    }
  }
  uint8_t interrupt_;
  std::vector<uint8_t> code_;
  int calls_ = 0;
};

// Runs `program` at 1000:0000 through INT 60h until its IRET.
inline void Run(pc::Machine& machine, const Program& program) {
  const std::vector<uint8_t> code = program.Code();
  machine.WriteBlock(pc::Machine::Linear(kCode, 0), code.data(), code.size());
  machine.SetVector(0x60, {kCode, 0});
  pc::Regs regs;
  machine.CallInterrupt(0x60, regs);
}

inline After Result(const pc::Machine& machine, int call) {
  auto word = [&](int i) {
    return machine.Read16(pc::Machine::Linear(kResults, uint16_t(call * 16 + 2 * i)));
  };
  return {word(0), word(1), word(2), word(3), word(4), word(5), word(6)};
}

}  // namespace call_program
