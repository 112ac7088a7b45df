// The keyboard BIOS: reading, peeking, stuffing, the enhanced keys, the BIOS data area and
// Ctrl-Break.
#include <gtest/gtest.h>

#include "layouts/bios_data.h"
#include "layouts/flags.h"
#include "platform/host/host.h"
#include "platform/seam.h"
#include "virtual_pc.h"

namespace {

class KeyboardTest : public VirtualPcTest {
 protected:
  VirtualPcOptions Options() const override { return {.dos = false}; }
  platform::Registers Keyboard(uint16_t ax, uint16_t cx = 0, uint16_t* flags = nullptr) {
    platform::Registers r{};
    r.ax = ax;
    r.cx = cx;
    uint16_t f = platform::Interrupt(0x16, r);
    if (flags) *flags = f;
    return r;
  }
};

TEST_F(KeyboardTest, ReadAndPeekTheBuffer) {
  QueueScript("ab");
  uint16_t flags = 0;
  Keyboard(0x0100, 0, &flags);  // one look at an empty buffer: nothing yet
  EXPECT_TRUE(flags & layout::flags::kZero);
  Keyboard(0x0100, 0, &flags);  // still waiting: the next key arrives
  EXPECT_FALSE(flags & layout::flags::kZero);
  EXPECT_EQ(Keyboard(0x0000).ax, 0x1E61);
  EXPECT_EQ(Keyboard(0x1000).ax, 0x3062);  // a read waits for the next one
  EXPECT_EQ(KeysLeft(), 0u);
}

TEST_F(KeyboardTest, OldFunctionsHideTheGreyMarker) {
  struct Case {
    uint16_t stored, old;
  };
  const Case cases[] = {{0x48E0, 0x4800}, {0xE00D, 0x1C0D}, {0xE02F, 0x352F}, {0x1C0D, 0x1C0D}};
  for (const auto& c : cases) {
    machine().keyboard().Type(c.stored);
    EXPECT_EQ(Keyboard(0x0000).ax, c.old);
    machine().keyboard().Type(c.stored);
    EXPECT_EQ(Keyboard(0x1000).ax, c.stored);
  }
  // F11 exists for the enhanced functions only.
  machine().keyboard().Type(0x8500);
  machine().keyboard().Type(0x1E61);
  EXPECT_EQ(Keyboard(0x0000).ax, 0x1E61);
}

TEST_F(KeyboardTest, StuffingFillsFifteenKeys) {
  for (int i = 0; i < 15; ++i) EXPECT_EQ(Keyboard(0x0500, 0x1E61).ax & 0xFF, 0);
  EXPECT_EQ(Keyboard(0x0500, 0x1E61).ax & 0xFF, 1);  // full
  EXPECT_EQ(machine().keyboard().Count(), 15);
}

TEST_F(KeyboardTest, BiosDataBytes) {
  EXPECT_EQ(platform::PeekByte(layout::bda::kSegment, layout::bda::kKeyboardStatus3) &
                layout::bda::kEnhancedKeyboard,
            layout::bda::kEnhancedKeyboard);
  machine().keyboard().SetShiftFlags(0x03);
  EXPECT_EQ(Keyboard(0x0200).ax & 0xFF, 0x03);
  EXPECT_EQ(platform::PeekByte(layout::bda::kSegment, layout::bda::kShiftFlags), 0x03);
  Boot({.enhancedKeyboard = false, .dos = false});
  EXPECT_EQ(platform::PeekByte(layout::bda::kSegment, layout::bda::kKeyboardStatus3) &
                layout::bda::kEnhancedKeyboard,
            0);
}

TEST_F(KeyboardTest, CtrlBreakCallsInt1BAndStoresAZeroWord) {
  // A resident INT 1Bh handler: inc byte [cs:0x10]; iret.
  const uint8_t handler[] = {0x2E, 0xFE, 0x06, 0x10, 0x00, 0xCF};
  machine().WriteBlock(pc::Machine::Linear(0x1000, 0), handler, sizeof handler);
  machine().SetVector(0x1B, {0x1000, 0});
  machine().keyboard().Type(0x1E61);
  QueueScript("<Ctrl-Break>");
  EXPECT_EQ(Keyboard(0x0000).ax, 0x1E61);
  EXPECT_EQ(Keyboard(0x0000).ax, 0x0000);  // the buffer was emptied, then 0000h stored
  EXPECT_EQ(machine().Read8(pc::Machine::Linear(0x1000, 0x10)), 1);
  EXPECT_EQ(platform::PeekByte(layout::bda::kSegment, layout::bda::kBreakFlag) &
                layout::bda::kBreakPressed,
            layout::bda::kBreakPressed);
}

TEST_F(KeyboardTest, WaitingWithNoKeysLeftStopsTheMachine) {
  EXPECT_THROW(Keyboard(0x0000), platform::host::MachineStopped);
  EXPECT_EQ(machine().stopReason(), pc::Stop::kOutOfKeys);
  EXPECT_EQ(machine().exitStatus(), 127);
}

TEST_F(KeyboardTest, TypedAheadKeysArriveTogether) {
  QueueScript("<ahead>xyz</ahead>q");
  EXPECT_EQ(Keyboard(0x0000).ax & 0xFF, 'x');
  EXPECT_EQ(machine().keyboard().Count(), 2);
  EXPECT_EQ(Keyboard(0x0000).ax & 0xFF, 'y');
  EXPECT_EQ(Keyboard(0x0000).ax & 0xFF, 'z');
  EXPECT_EQ(Keyboard(0x0000).ax & 0xFF, 'q');
}

TEST_F(KeyboardTest, BufferPointersAProgramBrokeEndTheRun) {
  struct Case {
    uint16_t head, tail;
  };
  const Case broken[] = {{0x1E, 0x21}, {0x1F, 0x1E},   {0x1C, 0x1E},
                         {0x1E, 0x3E}, {0x0000, 0x1E}, {0x1E, 0xFFFE}};
  for (const auto& c : broken) {
    for (uint16_t function :
         std::initializer_list<uint16_t>{0x0000, 0x0100, 0x0500, 0x1000, 0x1100}) {
      Boot({.dos = false});
      platform::PokeWord(layout::bda::kSegment, layout::bda::kKeyHead, c.head);
      platform::PokeWord(layout::bda::kSegment, layout::bda::kKeyTail, c.tail);
      EXPECT_THROW(Keyboard(function, 0x1E61), platform::host::MachineStopped);
      EXPECT_EQ(machine().stopReason(), pc::Stop::kBroken) << c.head << " " << c.tail;
      char text[64];
      snprintf(text, sizeof text, "dospc: keyboard buffer broken (head %04Xh, tail %04Xh)", c.head,
               c.tail);
      EXPECT_EQ(machine().stopMessage(), text);
    }
  }
  // The last slot and a tail that wrapped round are sound; shift flags need no buffer.
  Boot({.dos = false});
  const uint16_t lastSlot = layout::bda::kKeyBufferEnd - 2;
  platform::PokeWord(layout::bda::kSegment, layout::bda::kKeyHead, lastSlot);
  platform::PokeWord(layout::bda::kSegment, layout::bda::kKeyTail, layout::bda::kKeyBuffer);
  platform::PokeWord(layout::bda::kSegment, lastSlot, 0x1E61);
  EXPECT_EQ(Keyboard(0x0000).ax, 0x1E61);
  platform::PokeWord(layout::bda::kSegment, layout::bda::kKeyHead, 0x0001);
  EXPECT_EQ(Keyboard(0x0200).ax & 0xFF00, 0x0200);
}

}  // namespace
