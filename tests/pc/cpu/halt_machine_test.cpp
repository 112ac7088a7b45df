// HLT: with interrupts on the CPU goes on at the next interrupt; with them off nothing can wake
// it, and the run ends with a status of its own.
#include <cstdint>
#include <vector>

#include "code_fixture.h"

namespace {

class HaltMachineTest : public CodeTest {};

TEST_F(HaltMachineTest, OnlyAHaltWithInterruptsOffEndsTheRun) {
  // INT 60h enters the code with interrupts off, as every interrupt does. After the HLT,
  // mov bl, 1 and IRET.
  struct Case {
    const char* what;
    std::vector<uint8_t> code;
    bool halts;
  };
  const Case cases[] = {
      {"hlt in a handler", {0xF4}, true},
      {"sti; cli; hlt", {0xFB, 0xFA, 0xF4}, true},
      {"sti; popf of a cleared IF; hlt", {0xFB, 0x6A, 0x02, 0x9D, 0xF4}, true},
      {"sti; hlt", {0xFB, 0xF4}, false},
      {"sti; nop; hlt", {0xFB, 0x90, 0xF4}, false},
      {"cs: hlt", {0x2E, 0xF4}, true},
      {"sti; rep ds: hlt", {0xFB, 0xF3, 0x3E, 0xF4}, false},
  };
  for (const auto& c : cases) {
    Boot({.dos = false});
    cpu().R_EBX = 0;
    std::vector<uint8_t> code = c.code;
    code.insert(code.end(), {0xB3, 0x01, 0xCF});
    Run(code);
    if (c.halts) {
      EXPECT_EQ(machine().stopReason(), pc::Stop::kHalted) << c.what;
      EXPECT_EQ(machine().exitStatus(), pc::kHaltedStatus) << c.what;
      EXPECT_EQ(machine().stopMessage(), "dospc: halted with interrupts off") << c.what;
      EXPECT_EQ(cpu().R_BL, 0) << c.what << ": the instruction after the HLT ran";
    } else {
      EXPECT_FALSE(machine().stopped()) << c.what << ": " << machine().stopMessage();
      EXPECT_EQ(cpu().R_BL, 1) << c.what;
    }
  }
}

TEST_F(HaltMachineTest, AHaltWithInterruptsOnWakesAtTheTimersTick) {
  // sti; hlt; jmp back: a loop of halts, which the timer's ticks interrupt, runs into the limit.
  machine().SetInstructionLimit(machine().instructions() + 200000);
  uint32_t ticksBefore = machine().Read16(0x46C);
  Run({0xFB, 0xF4, 0xEB, 0xFD});
  EXPECT_EQ(machine().stopReason(), pc::Stop::kInstructionLimit);
  EXPECT_GT(machine().Read16(0x46C), ticksBefore);
}

}  // namespace
