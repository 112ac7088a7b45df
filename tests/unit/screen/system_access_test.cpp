// Software interrupts, I/O ports and the multitasker's interrupt 7Fh.
#include <vector>

#include "layouts/flags.h"
#include "layouts/ports.h"
#include "platform/seam.h"
#include "screen_fixture.h"

namespace {

constexpr uint16_t kHandlerSegment = 0x7000;

// Real-mode code for INT 60h that moves every register one place on (AX takes BX, BX takes CX,
// ..., DI takes AX), swaps DS and ES, and returns with the carry flag as `carry` says.
void InstallRotatingHandler(bool carry) {
  const std::vector<uint8_t> code = {
      0x50,  // push ax
      0x89,
      0xD8,  // mov ax, bx
      0x89,
      0xCB,  // mov bx, cx
      0x89,
      0xD1,  // mov cx, dx
      0x89,
      0xF2,  // mov dx, si
      0x89,
      0xFE,  // mov si, di
      0x5F,  // pop di
      0x1E,
      0x06,
      0x1F,
      0x07,                                   // push ds; push es; pop ds; pop es
      carry ? uint8_t{0xF9} : uint8_t{0xF8},  // stc or clc
      0xCA,
      0x02,
      0x00,  // retf 2: keep the flags as they are now
  };
  platform::CopyToFar(kHandlerSegment, 0x0100, code.data(), static_cast<uint16_t>(code.size()));
  platform::PokeWord(0, 0x60 * 4, 0x0100);
  platform::PokeWord(0, 0x60 * 4 + 2, kHandlerSegment);
}

class SystemAccessTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Boot(Adapter::kVga);
  }
};

TEST_F(SystemAccessTest, SysintLoadsAndStoresAllEightRegistersAndReturnsFlags) {
  for (const bool carry : {true, false}) {
    InstallRotatingHandler(carry);
    SYSINT_REGS in{0x1111, 0x2222, 0x3333, 0x4444, 0x5555, 0x6666, 0x1234, 0x4321};
    SYSINT_REGS out{};
    const int16_t flags = sysint(0x60, &in, &out);
    EXPECT_EQ((flags & layout::flags::kCarry) != 0, carry);
    EXPECT_EQ(out.AXregister, 0x2222);
    EXPECT_EQ(out.BXregister, 0x3333);
    EXPECT_EQ(out.CXregister, 0x4444);
    EXPECT_EQ(out.DXregister, 0x5555);
    EXPECT_EQ(out.SIregister, 0x6666);
    EXPECT_EQ(out.DIregister, 0x1111);
    EXPECT_EQ(out.DSregister, 0x4321);
    EXPECT_EQ(out.ESregister, 0x1234);
    EXPECT_EQ(in.AXregister, 0x1111) << "the input block is left alone";
  }
}

TEST_F(SystemAccessTest, SysintAcceptsOneBlockForInputAndOutput) {
  InstallRotatingHandler(false);
  SYSINT_REGS regs{1, 2, 3, 4, 5, 6, 7, 8};
  sysint(0x60, &regs, &regs);
  EXPECT_EQ(regs.AXregister, 2);
  EXPECT_EQ(regs.DIregister, 1);
  EXPECT_EQ(regs.DSregister, 8);
  EXPECT_EQ(regs.ESregister, 7);
}

TEST_F(SystemAccessTest, SysintReachesTheVideoBios) {
  SYSINT_REGS regs{};
  regs.AXregister = 0x0F00;
  sysint(0x10, &regs, &regs);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].number, 0x10);
  EXPECT_EQ(Calls()[0].ax, 0x0F00);
  EXPECT_EQ((regs.AXregister >> 8) & 0xFF, 80) << "AH: columns of the current mode";
}

TEST_F(SystemAccessTest, PortsPassTheLowByteOnly) {
  OutPort(layout::port::kColorSelect, 0x1234);
  EXPECT_EQ(LastPortWrite(layout::port::kColorSelect), 0x34);
  for (int i = 0; i < 20; ++i) {
    const int16_t value = InPort(layout::port::kColorStatus);
    EXPECT_GE(value, 0);
    EXPECT_LE(value, 255);
  }
  EXPECT_EQ(PortReads(layout::port::kColorStatus), 20u);
}

TEST_F(SystemAccessTest, MultitaskerIsKnownByTheNearJumpAtTheStartOfTheVectorsSegment) {
  EXPECT_FALSE(MultiTasking()) << "a plain machine";

  InstallMultitasker(0, /*signature=*/true);
  EXPECT_TRUE(MultiTasking());

  // The vector's own offset is not looked at: a jump there but not at offset 0 is no signature.
  platform::PokeByte(kHandlerSegment, 0x0000, 0x90);
  platform::PokeByte(kHandlerSegment, 0x0020, 0xE9);
  platform::PokeWord(0, 0x7F * 4, 0x0020);
  platform::PokeWord(0, 0x7F * 4 + 2, kHandlerSegment);
  EXPECT_FALSE(MultiTasking());

  // ... and a signature at offset 0 counts wherever the vector's offset points.
  platform::PokeByte(kHandlerSegment, 0x0000, 0xE9);
  EXPECT_TRUE(MultiTasking());
  EXPECT_TRUE(Calls().empty()) << "detection only reads memory";
}

struct PortCase {
  int16_t port;
  uint8_t answer;
  bool interrupt;  // whether interrupt 7Fh is issued
  uint16_t bx;
  bool granted;
};

TEST_F(SystemAccessTest, RequestPort) {
  const PortCase cases[] = {
      {1, 0x00, true, 0xFFFC, true},  {2, 0x00, true, 0xFFFD, true}, {1, 0x01, true, 0xFFFC, false},
      {2, 0xFF, true, 0xFFFD, false}, {0, 0x00, false, 0, false},    {3, 0x00, false, 0, false},
      {-1, 0x00, false, 0, false},
  };
  for (const PortCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "port " << c.port << " answer " << int{c.answer});
    InstallMultitasker(c.answer);
    ForgetCalls();
    BOOLEAN gotIt = 7;
    RequestPort(c.port, &gotIt);
    EXPECT_EQ(gotIt, c.granted ? TRUE : FALSE);
    const std::vector<Call> calls = Calls();
    if (!c.interrupt) {
      EXPECT_TRUE(calls.empty());
      continue;
    }
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].number, 0x7F);
    EXPECT_EQ(calls[0].ax, 0x0000);
    EXPECT_EQ(calls[0].bx, c.bx);
  }
}

TEST_F(SystemAccessTest, ReleasePortAndTimeSlice) {
  InstallMultitasker();
  ForgetCalls();
  ReleasePort(1);
  ReleasePort(2);
  ReleasePort(3);
  ReleasePort(0);
  ReleaseTimeSlice();
  const std::vector<Call> calls = Calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].number, 0x7F);
  EXPECT_EQ(calls[0].ax, 0x0100);
  EXPECT_EQ(calls[0].bx, 0xFFFC);
  EXPECT_EQ(calls[1].ax, 0x0100);
  EXPECT_EQ(calls[1].bx, 0xFFFD);
  EXPECT_EQ(calls[2].number, 0x7F);
  EXPECT_EQ(calls[2].ax, 0x0200);
}

}  // namespace
