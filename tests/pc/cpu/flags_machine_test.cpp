// PUSHF and POPF as each CPU of --cpu runs them: what FLAGS bits 12 to 15 show after a POPF, the
// test programs use to tell an 8086, a 286 and a 386 apart.
#include <cstdint>
#include <vector>

#include "code_fixture.h"

namespace {

class FlagsMachineTest : public CodeTest {
 protected:
  // Pops `value` into FLAGS, pushes FLAGS again and leaves what was pushed in BX.
  uint16_t RoundTrip(pc::CpuModel model, uint16_t value, std::vector<uint8_t> pushf = {0x9C}) {
    Boot({.dos = false, .cpu = model});
    std::vector<uint8_t> code = {0xB8, uint8_t(value), uint8_t(value >> 8),  // mov ax, value
                                 0x50, 0x9D};                                // push ax; popf
    code.insert(code.end(), pushf.begin(), pushf.end());
    for (uint8_t b :
         std::initializer_list<uint8_t>{0x5B, 0x9C, 0x58, 0x25, 0x00, 0x00, 0x50, 0x9D, 0xCF}) {
      code.push_back(b);  // pop bx; the flags cleared again (pushf; pop ax; and ax, 0; push ax;
                          // popf), so the return to the test does not trap; iret
    }
    Run(code);
    EXPECT_FALSE(machine().stopped()) << machine().stopMessage();
    return uint16_t(cpu().R_BX);
  }
};

TEST_F(FlagsMachineTest, BitsTwelveToFifteenAsEachCpuShowsThem) {
  struct Case {
    pc::CpuModel cpu;
    uint16_t popped;
    uint16_t pushed;
  };
  // TF stays clear: a set trap flag would step the code.
  const Case cases[] = {
      {pc::CpuModel::k8086, 0x0000, 0xF002},  // an 8086 keeps the four set
      {pc::CpuModel::k8086, 0x0ED5, 0xFED7},
      {pc::CpuModel::k8086, 0xFEFF, 0xFED7},
      {pc::CpuModel::k286, 0xF000, 0x0002},  // a 286 in real mode keeps them clear
      {pc::CpuModel::k286, 0xFEFF, 0x0ED7},
      {pc::CpuModel::k386, 0x7000, 0x7002},  // a 386 takes IOPL and NT; bit 15 stays clear
      {pc::CpuModel::k386, 0x8000, 0x0002},
      {pc::CpuModel::k386, 0xFEFF, 0x7ED7},
      {pc::CpuModel::k386, 0x0001, 0x0003},  // the carry, and bit 1 always set
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoundTrip(c.cpu, c.popped), c.pushed)
        << "CPU " << int(c.cpu) << ", POPF of " << std::hex << c.popped;
  }
}

TEST_F(FlagsMachineTest, PrefixesAndThe32BitForm) {
  // A segment prefix changes nothing; PUSHFD pushes four bytes, the low word as PUSHF would.
  EXPECT_EQ(RoundTrip(pc::CpuModel::k8086, 0x0000, {0x2E, 0x9C}), 0xF002);
  EXPECT_EQ(RoundTrip(pc::CpuModel::k386, 0x7000, {0x66, 0x9C, 0x5B, 0x58, 0x53}),
            0x7002);  // pushfd; pop bx; pop ax; push bx
}

TEST_F(FlagsMachineTest, TheStackWrapsInsideItsSegment) {
  Boot({.dos = false, .cpu = pc::CpuModel::k8086});
  cpu().R_EAX = 0;
  // mov dx, sp; xor sp, sp; pushf; pop cx; mov sp, dx; iret
  Run({0x89, 0xE2, 0x31, 0xE4, 0x9C, 0x59, 0x89, 0xD4, 0xCF});
  EXPECT_FALSE(machine().stopped()) << machine().stopMessage();
  EXPECT_EQ(cpu().R_CX & 0xF000, 0xF000u);
  EXPECT_EQ(machine().Read16(pc::Machine::Linear(uint16_t(cpu().R_SS), 0xFFFE)),
            cpu().R_CX & 0xFFFF);
}

}  // namespace
