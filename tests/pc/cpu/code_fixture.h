// A machine without DOS that runs bytes of code at 1000:0000 through INT 60h, for the tests of
// what the machine runs in place of the CPU library.
#pragma once

#include <x86emu.h>

#include <cstdint>
#include <vector>

#include "pc/cpu/cpu_access.h"
#include "pc/machine.h"
#include "virtual_pc.h"

class CodeTest : public VirtualPcTest {
 protected:
  static constexpr uint16_t kCodeSegment = 0x1000;

  VirtualPcOptions Options() const override { return {.dos = false}; }
  auto& cpu() { return pc::CpuAccess::Of(machine())->x86; }
  // Runs `code` with the CPU's registers as they stand; the code ends with IRET.
  void Run(const std::vector<uint8_t>& code) {
    machine().WriteBlock(pc::Machine::Linear(kCodeSegment, 0), code.data(), code.size());
    machine().SetVector(0x60, {kCodeSegment, 0});
    machine().CallInterruptWithCpu(0x60);
  }
};
