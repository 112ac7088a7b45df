// The machine core: interrupts through the table, nested calls, traps, faults, the limit.
#include "pc/machine.h"

#include <gtest/gtest.h>

#include "layouts/flags.h"
#include "platform/seam.h"
#include "virtual_pc.h"

namespace {

class MachineTest : public VirtualPcTest {
 protected:
  VirtualPcOptions Options() const override {
    VirtualPcOptions o;
    o.dos = false;
    return o;
  }
  // Places code at 1000:0000 and points `vector` at it.
  void Hook(uint8_t vector, std::initializer_list<uint8_t> code, uint16_t at = 0) {
    machine().WriteBlock(pc::Machine::Linear(0x1000, at), std::data(code), code.size());
    machine().SetVector(vector, {0x1000, at});
  }
};

TEST_F(MachineTest, NativeInterruptReachesTheBiosAndComesBack) {
  platform::Registers r{};
  r.ax = 0x0F00;
  platform::Interrupt(0x10, r);
  EXPECT_EQ(r.ax & 0xFF, 3);  // mode 3 on a VGA
  EXPECT_EQ(r.ax >> 8, 80);   // columns
  ASSERT_EQ(Interrupts(0x10).size(), 1u);
  EXPECT_TRUE(Interrupts(0x10)[0].native);
  EXPECT_EQ(Interrupts(0x10)[0].ah(), 0x0F);
}

TEST_F(MachineTest, HookedVectorRunsRealCodeAndChainsToTheBios) {
  // inc word [cs:0x100]; jmp far F000:(10h*8)
  Hook(0x10, {0x2E, 0xFF, 0x06, 0x00, 0x01, 0xEA, 0x80, 0x00, 0x00, 0xF0});
  platform::Registers r{};
  r.ax = 0x0E41;  // teletype 'A'
  platform::Interrupt(0x10, r);
  EXPECT_EQ(machine().Read16(pc::Machine::Linear(0x1000, 0x100)), 1);
  EXPECT_EQ(CellAt(0, 0).character, 'A');
}

TEST_F(MachineTest, FlagsSetByTheServiceReachTheCaller) {
  platform::Registers r{};
  r.ax = 0x0100;  // keyboard: nothing waiting, ZF set
  uint16_t flags = platform::Interrupt(0x16, r);
  EXPECT_TRUE(flags & layout::flags::kZero);
  machine().keyboard().Type(0x1E61);
  flags = platform::Interrupt(0x16, r);
  EXPECT_FALSE(flags & layout::flags::kZero);
  EXPECT_EQ(r.ax, 0x1E61);
}

TEST_F(MachineTest, ServiceCallsNestToTheBoundAndNoDeeper) {
  // A service that calls itself through the table until `depth` calls are open.
  static int depth = 0;
  static int deepest = 0;
  machine().InstallService(0x60, [](pc::Machine& m) {
    deepest = std::max(deepest, m.callDepth());
    if (m.callDepth() >= depth) return;
    pc::Regs r;
    m.CallInterrupt(0x60, r);
  });
  for (int wanted : {pc::kMaxNestedCalls, pc::kMaxNestedCalls + 1}) {
    depth = wanted;
    deepest = 0;
    platform::Registers r{};
    if (wanted <= pc::kMaxNestedCalls) {
      platform::Interrupt(0x60, r);
      EXPECT_EQ(deepest, wanted);
      EXPECT_FALSE(machine().stopped());
    } else {
      EXPECT_THROW(platform::Interrupt(0x60, r), platform::host::MachineStopped);
      EXPECT_EQ(deepest, pc::kMaxNestedCalls);
      EXPECT_EQ(machine().stopReason(), pc::Stop::kBroken);
      EXPECT_EQ(machine().stopMessage(), "dospc: interrupt calls nested more than 32 deep");
    }
  }
}

TEST_F(MachineTest, UnhandledDivideErrorStopsTheMachine) {
  // xor ax,ax; div al (divide by zero); iret
  Hook(0x60, {0x31, 0xC0, 0xF6, 0xF0, 0xCF});
  platform::Registers r{};
  EXPECT_THROW(platform::Interrupt(0x60, r), platform::host::MachineStopped);
  EXPECT_EQ(machine().stopReason(), pc::Stop::kFault);
  EXPECT_NE(machine().stopMessage().find("divide error"), std::string::npos);
}

TEST_F(MachineTest, InvalidOpcodeStopsTheMachine) {
  Hook(0x60, {0x0F, 0xFF, 0xCF});
  platform::Registers r{};
  EXPECT_THROW(platform::Interrupt(0x60, r), platform::host::MachineStopped);
  EXPECT_EQ(machine().stopReason(), pc::Stop::kFault);
}

TEST_F(MachineTest, InstructionLimitStopsAnEndlessLoop) {
  Hook(0x60, {0xEB, 0xFE});  // jmp $
  machine().SetInstructionLimit(machine().instructions() + 1000);
  platform::Registers r{};
  EXPECT_THROW(platform::Interrupt(0x60, r), platform::host::MachineStopped);
  EXPECT_EQ(machine().stopReason(), pc::Stop::kInstructionLimit);
  EXPECT_EQ(machine().exitStatus(), 126);
}

TEST_F(MachineTest, NestedNativeCallFromATrap) {
  // A trap whose native code issues INT 10h itself, called from emulated code.
  int calls = 0;
  pc::FarPtr trap = machine().AddTrap([&](pc::Machine& m) {
    ++calls;
    pc::Regs r;
    r.ax = 0x0E42;
    m.CallInterrupt(0x10, r);
  });
  // int 61h -> the trap (IRET)
  machine().SetVector(0x61, trap);
  Hook(0x60, {0xCD, 0x61, 0xCF});
  platform::Registers r{};
  platform::Interrupt(0x60, r);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(CellAt(0, 0).character, 'B');
}

TEST_F(MachineTest, CliAndStiInEmulatedCodeAreRecorded) {
  Hook(0x60, {0xFA, 0xFB, 0xCF});
  platform::DisableInterrupts();
  platform::EnableInterrupts();
  platform::Registers r{};
  platform::Interrupt(0x60, r);
  const auto& events = machine().flagEvents();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_TRUE(events[0].host);
  EXPECT_FALSE(events[0].enabled);
  EXPECT_TRUE(events[1].enabled);
  EXPECT_FALSE(events[2].host);
  EXPECT_FALSE(events[2].enabled);
  EXPECT_TRUE(events[3].enabled);
}

TEST_F(MachineTest, EachCallIsLoggedOnceHoweverItReachesTheBios) {
  // pushf; call far [cs:40h] (the BIOS stub of INT 10h); int 10h; iret
  Hook(0x60, {0x9C, 0x2E, 0xFF, 0x1E, 0x40, 0x00, 0xCD, 0x10, 0xCF});
  machine().Write16(pc::Machine::Linear(0x1000, 0x40), 0x10 * 8);
  machine().Write16(pc::Machine::Linear(0x1000, 0x42), 0xF000);
  platform::Registers r{};
  r.ax = 0x0E41;
  platform::Interrupt(0x60, r);
  ASSERT_EQ(Interrupts(0x10).size(), 2u);
  EXPECT_FALSE(Interrupts(0x10)[0].native);
  EXPECT_EQ(RowText(0).substr(0, 2), "AA");
}

TEST_F(MachineTest, InstructionsAreCounted) {
  Hook(0x60, {0x90, 0x90, 0x90, 0xCF});
  uint64_t before = machine().instructions();
  platform::Registers r{};
  platform::Interrupt(0x60, r);
  // Four instructions of the handler and the return trap's INT.
  EXPECT_EQ(machine().instructions() - before, 5u);
}

}  // namespace
