// The interrupt controller as programs use it: the mask at port 21h holds IRQ 0 back, a handler
// that sends no end of interrupt gets no second one, a new vector base moves the timer's
// interrupt, and OCW3 lets a handler read what is in service.
#include "pc/pic/interrupt_controller.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/seam.h"
#include "virtual_pc.h"

namespace {

constexpr uint16_t kCode = 0x1000;
constexpr uint16_t kHandler = 0x0100;
constexpr uint16_t kCount = 0x0200;
constexpr uint16_t kSeen = 0x0202;

class InterruptControllerTest : public VirtualPcTest {
 protected:
  VirtualPcOptions Options() const override { return VirtualPcOptions::BiosOnly(); }
  // Runs, as the handler of INT 60h: `setup` (port writes), then about 260,000 instructions with
  // interrupts on (almost five ticks of 54,925 microseconds at one a microsecond), then IRET.
  void RunWithInterruptsOn(const std::vector<uint8_t>& setup) {
    std::vector<uint8_t> code = setup;
    const uint8_t loop[] = {
        0xFB,              // sti
        0xBB, 0x04, 0x00,  // mov bx, 4
        0xB9, 0xFF, 0xFF,  // 1: mov cx, FFFFh
        0xE2, 0xFE,        // 2: loop 2
        0x4B,              // dec bx
        0x75, 0xF8,        // jnz 1
        0xFA,              // cli
        0xCF,              // iret
    };
    code.insert(code.end(), std::begin(loop), std::end(loop));
    machine().WriteBlock(pc::Machine::Linear(kCode, 0), code.data(), code.size());
    machine().SetVector(0x60, {kCode, 0});
    platform::Registers r{};
    platform::Interrupt(0x60, r);
  }
  // A handler at kHandler for `vector` that counts its calls, keeps what OCW3 reads from port
  // 20h (the in-service register), and sends an end of interrupt when `eoi`.
  void HookCounter(uint8_t vector, bool eoi) {
    std::vector<uint8_t> h = {
        0x2E,
        0xFF,
        0x06,
        uint8_t(kCount),
        uint8_t(kCount >> 8),  // inc word cs:[count]
        0xB0,
        0x0B,
        0xE6,
        0x20,  // OCW3: read in service
        0xE4,
        0x20,  // in al, 20h
        0x2E,
        0xA2,
        uint8_t(kSeen),
        uint8_t(kSeen >> 8),  // mov cs:[seen], al
    };
    if (eoi) h.insert(h.end(), {0xB0, 0x20, 0xE6, 0x20});  // non-specific end of interrupt
    h.push_back(0xCF);
    machine().WriteBlock(pc::Machine::Linear(kCode, kHandler), h.data(), h.size());
    machine().Write16(pc::Machine::Linear(kCode, kCount), 0);
    machine().SetVector(vector, {kCode, kHandler});
  }
  uint16_t Count() { return machine().Read16(pc::Machine::Linear(kCode, kCount)); }
  uint8_t Seen() { return machine().Read8(pc::Machine::Linear(kCode, kSeen)); }
  uint32_t Ticks() { return machine().Read16(pc::Machine::Linear(0x40, 0x6C)); }
};

TEST_F(InterruptControllerTest, TheMaskHoldsTheTimerBackUntilItIsCleared) {
  RunWithInterruptsOn({0xB0, 0x01, 0xE6, 0x21});  // mask IRQ 0
  EXPECT_EQ(platform::InPort(0x21), 0x01);
  EXPECT_EQ(Ticks(), 0u);
  EXPECT_TRUE(machine().pic().Requested(0));  // waiting
  // Unmasked, the ticks held back come too: the tick count keeps the time of both runs.
  RunWithInterruptsOn({0xB0, 0x00, 0xE6, 0x21});
  EXPECT_GE(Ticks(), 9u);
  EXPECT_LE(Ticks(), 10u);
}

TEST_F(InterruptControllerTest, WithoutAnEndOfInterruptNoSecondOneComes) {
  struct Case {
    bool eoi;
    uint16_t least, most;
  };
  for (const Case c : {Case{false, 1, 1}, Case{true, 4, 6}}) {
    SCOPED_TRACE(c.eoi);
    Boot(Options());
    HookCounter(0x08, c.eoi);
    RunWithInterruptsOn({});
    EXPECT_GE(Count(), c.least);
    EXPECT_LE(Count(), c.most);
    EXPECT_EQ(Seen(), 0x01);  // IRQ 0 in service inside the handler
    EXPECT_EQ(machine().pic().inService(), c.eoi ? 0x00 : 0x01);
  }
}

TEST_F(InterruptControllerTest, ANewVectorBaseMovesTheTimersInterrupt) {
  HookCounter(0x50, true);
  RunWithInterruptsOn({
      0xB0, 0x11, 0xE6, 0x20,  // ICW1: edge, cascade, ICW4 follows
      0xB0, 0x50, 0xE6, 0x21,  // ICW2: vectors 50h to 57h
      0xB0, 0x04, 0xE6, 0x21,  // ICW3
      0xB0, 0x01, 0xE6, 0x21,  // ICW4: 8086 mode
  });
  EXPECT_GE(Count(), 4u);
  EXPECT_EQ(Ticks(), 0u);  // INT 8, the BIOS's tick, never came
  EXPECT_EQ(machine().pic().vectorBase(), 0x50);
  EXPECT_EQ(platform::InPort(0x21), 0x00);  // initialisation cleared the mask
}

TEST(InterruptController, ALineWaitsBehindOneOfHigherPriorityInService) {
  pc::InterruptController pic;
  pic.Raise(3);
  pic.Raise(1);
  EXPECT_EQ(pic.Deliverable(), 1);
  EXPECT_EQ(pic.Acknowledge(), 0x09);
  EXPECT_EQ(pic.Deliverable(), -1);  // 3 waits behind 1
  pic.Raise(0);
  EXPECT_EQ(pic.Acknowledge(), 0x08);  // 0 goes before 1
  pic.Out(0x20, 0x61);                 // specific end of interrupt for line 1
  EXPECT_EQ(pic.inService(), 0x01);
  pic.Out(0x20, 0x20);  // non-specific: the highest in service, line 0
  EXPECT_EQ(pic.inService(), 0x00);
  pic.Out(0x20, 0x0A);  // OCW3: reads give the request register
  EXPECT_EQ(pic.In(0x20), 0x08);
  pic.Out(0x21, 0x08);  // masked: nothing to deliver, still requested
  EXPECT_EQ(pic.Deliverable(), -1);
  EXPECT_EQ(pic.Acknowledge(), 0x0F);  // a spurious interrupt comes as IRQ 7
  EXPECT_TRUE(pic.Requested(3));
}

TEST(InterruptController, ARaiseWhileRequestedAddsNothingAndTakingTellsTheLine) {
  pc::InterruptController pic;
  std::vector<int> taken;
  pic.OnTaken(0, [&] { taken.push_back(0); });
  pic.OnTaken(2, [&] { taken.push_back(2); });
  pic.Raise(0);
  pic.Raise(0);
  pic.Raise(2);
  EXPECT_EQ(pic.Acknowledge(), 0x08);
  EXPECT_FALSE(pic.Requested(0));
  pic.Out(0x20, 0x20);
  EXPECT_EQ(pic.Acknowledge(), 0x0A);
  pic.Out(0x20, 0x20);
  EXPECT_EQ(pic.Deliverable(), -1);
  EXPECT_EQ(pic.Acknowledge(), 0x0F);  // spurious: no line is taken
  EXPECT_EQ(taken, (std::vector<int>{0, 2}));
}

}  // namespace
