// Faults the machine raises itself where the CPU library would hurt the host: divisions the
// host's divider traps on, and instructions longer than 15 bytes. Each at its limit and past it.
#include <cstdint>
#include <vector>

#include "code_fixture.h"

namespace {

class FaultsMachineTest : public CodeTest {
 protected:
  // Runs `code` and an IRET after it.
  void Run(std::vector<uint8_t> code) {
    code.push_back(0xCF);
    CodeTest::Run(code);
  }
};

TEST_F(FaultsMachineTest, DivisionsAtTheEdgeOfTheHostsDivider) {
  struct Case {
    const char* what;
    std::vector<uint8_t> code;
    uint32_t edx, eax, ecx;
    bool faults;
    uint32_t quotient;  // EAX after the division, when it does not fault
  };
  const Case cases[] = {
      {"idiv cx: 8000:0000 by -1", {0xF7, 0xF9}, 0x8000, 0, 0xFFFF, true, 0},
      {"idiv cx: 8000:0001 by -1", {0xF7, 0xF9}, 0x8000, 1, 0xFFFF, true, 0},  // the CPU library's
      {"idiv cx: FFFF:8001 by -1", {0xF7, 0xF9}, 0xFFFF, 0x8001, 0xFFFF, false, 0x7FFF},
      {"idiv ecx: INT64_MIN by -1", {0x66, 0xF7, 0xF9}, 0x80000000, 0, 0xFFFFFFFF, true, 0},
      {"idiv ecx: -7FFFFFFFh by -1",
       {0x66, 0xF7, 0xF9},
       0xFFFFFFFF,
       0x80000001,
       0xFFFFFFFF,
       false,
       0x7FFFFFFF},
      {"idiv cx: by 2", {0xF7, 0xF9}, 0x8000, 0, 2, true, 0},  // quotient too large: a 386's #DE
      {"aam 0", {0xD4, 0x00}, 0, 0x1234, 0, true, 0},
      {"aam 10", {0xD4, 0x0A}, 0, 0x0023, 0, false, 0x0305},
  };
  for (const auto& c : cases) {
    Boot({.dos = false});
    cpu().R_EDX = c.edx;
    cpu().R_EAX = c.eax;
    cpu().R_ECX = c.ecx;
    Run(c.code);
    if (c.faults) {
      EXPECT_EQ(machine().stopReason(), pc::Stop::kFault) << c.what;
      EXPECT_EQ(machine().stopMessage(), "dospc: divide error at 1000:0000") << c.what;
    } else {
      EXPECT_FALSE(machine().stopped()) << c.what << ": " << machine().stopMessage();
      EXPECT_EQ(cpu().R_EAX & (c.code[0] == 0x66 ? 0xFFFFFFFFu : 0xFFFFu), c.quotient) << c.what;
    }
  }
}

TEST_F(FaultsMachineTest, AProgramsOwnDivideHandlerIsEntered) {
  // The handler at 1000:0100 sets AX = 4242h and returns past the two-byte AAM.
  const uint8_t handler[] = {0xB8, 0x42, 0x42, 0x55, 0x89, 0xE5, 0x83,
                             0x46, 0x02, 0x02, 0x5D, 0xCF};  // mov ax,4242h; push bp; mov bp,sp;
                                                             // add word [bp+2],2; pop bp; iret
  machine().WriteBlock(pc::Machine::Linear(kCodeSegment, 0x100), handler, sizeof handler);
  machine().SetVector(0, {kCodeSegment, 0x100});
  Run({0xD4, 0x00});
  EXPECT_FALSE(machine().stopped()) << machine().stopMessage();
  EXPECT_EQ(cpu().R_AX, 0x4242);
}

TEST_F(FaultsMachineTest, FifteenPrefixesAreOneTooMany) {
  for (size_t prefixes : {size_t(14), size_t(15), size_t(64)}) {
    Boot({.dos = false});
    std::vector<uint8_t> code(prefixes, 0x3E);  // DS:
    code.push_back(0x90);                       // nop
    Run(code);
    if (prefixes < 15) {
      EXPECT_FALSE(machine().stopped()) << prefixes << ": " << machine().stopMessage();
    } else {
      EXPECT_EQ(machine().stopMessage(), "dospc: CPU fault 0Dh at 1000:0000") << prefixes;
    }
  }
  Boot({.dos = false});
  Run(std::vector<uint8_t>(300, 0xF0));  // LOCK without end: the disassembly text it would grow
  EXPECT_EQ(machine().stopMessage(), "dospc: CPU fault 0Dh at 1000:0000");
}

TEST_F(FaultsMachineTest, AHandlerThatFaultsAgainRunsIntoTheLimit) {
  // The vector of each fault points at an instruction that raises it again.
  struct Case {
    uint8_t vector;
    std::vector<uint8_t> code;
  };
  const Case cases[] = {{0x00, {0xD4, 0x00}}, {0x0D, std::vector<uint8_t>(15, 0xF0)}};
  for (const auto& c : cases) {
    Boot({.dos = false});
    machine().SetVector(c.vector, {kCodeSegment, 0});
    machine().SetInstructionLimit(machine().instructions() + 5000);
    Run(c.code);
    EXPECT_EQ(machine().stopReason(), pc::Stop::kInstructionLimit) << int(c.vector);
  }
}

}  // namespace
