// The VGA registers as a program (or a video BIOS) uses them: index and data pairs, the attribute
// controller's flip-flop, the CRTC's place by misc output bit 0 and its write protection, the DAC.
#include "pc/video/vga_registers.h"

#include <gtest/gtest.h>

#include "pc/machine.h"

namespace {

using namespace layout::port;

class VgaRegistersTest : public ::testing::Test {
 protected:
  void Indexed(uint16_t index, uint8_t i, uint8_t v) {
    machine_.Out(index, i);
    machine_.Out(uint16_t(index + 1), v);
  }
  uint8_t ReadIndexed(uint16_t index, uint8_t i) {
    machine_.Out(index, i);
    return machine_.In(uint16_t(index + 1));
  }
  pc::Machine machine_;  // a VGA: its display adapter has the registers on the bus
  pc::VgaRegisters& vga_ = *machine_.display().registers();
};

TEST_F(VgaRegistersTest, IndexedRegistersReadBackWhatWasWritten) {
  struct Case {
    uint16_t index;
    uint8_t i, value;
  };
  const Case cases[] = {
      {kSequencerIndex, 0x04, 0x02}, {kSequencerIndex, 0x07, 0x5A}, {kGraphicsIndex, 0x06, 0x0E},
      {kGraphicsIndex, 0x0F, 0xA5},  {kColorCrtcIndex, 0x0E, 0x01}, {kColorCrtcIndex, 0x1F, 0x3C},
  };
  for (const Case& c : cases) {
    Indexed(c.index, c.i, c.value);
    EXPECT_EQ(ReadIndexed(c.index, c.i), c.value) << std::hex << c.index << " " << int(c.i);
    EXPECT_EQ(machine_.In(c.index), c.i);
  }
  EXPECT_EQ(vga_.sequencer(4), 0x02);
  EXPECT_EQ(vga_.graphics(6), 0x0E);
  Indexed(kColorCrtcIndex, 0x0F, 0x50);
  EXPECT_EQ(vga_.cursorAddress(), 0x0150);
  machine_.Out(kMiscWrite, 0x66);
  EXPECT_EQ(machine_.In(kMiscRead), 0x66);
}

TEST_F(VgaRegistersTest, AttributeWritesAlternateIndexAndDataUntilTheStatusIsRead) {
  machine_.In(kColorStatus);  // a known state: the next write is an index
  machine_.Out(kAttribute, 0x10);
  machine_.Out(kAttribute, 0x0C);  // data of 10h
  machine_.Out(kAttribute, 0x01);  // an index again
  machine_.Out(kAttribute, 0x3F);
  EXPECT_EQ(vga_.attribute(0x10), 0x0C);
  EXPECT_EQ(vga_.attribute(0x01), 0x3F);
  machine_.Out(kAttribute, 0x12);  // index 12h, then the status read resets the flip-flop
  machine_.In(kColorStatus);
  machine_.Out(kAttribute, 0x02);  // so this is an index, not data for 12h
  machine_.Out(kAttribute, 0x2A);
  EXPECT_EQ(vga_.attribute(0x12), 0x00);
  EXPECT_EQ(vga_.attribute(0x02), 0x2A);
  machine_.Out(kAttribute, 0x02);
  EXPECT_EQ(machine_.In(kAttributeRead), 0x2A);
}

TEST_F(VgaRegistersTest, TheCrtcAnswersWhereMiscOutputPutsIt) {
  machine_.Out(kMiscWrite, 0x67);          // colour: 3D4h
  const uint8_t before = vga_.crtc(0x0A);  // the cursor start the BIOS set
  Indexed(kMonoCrtcIndex, 0x0A, 0x11);
  EXPECT_EQ(vga_.crtc(0x0A), before);
  EXPECT_EQ(machine_.In(kMonoCrtcData), 0xFF);
  machine_.Out(kMiscWrite, 0x66);  // monochrome: 3B4h
  Indexed(kMonoCrtcIndex, 0x0A, 0x11);
  EXPECT_EQ(vga_.crtc(0x0A), 0x11);
  EXPECT_EQ(machine_.In(kColorStatus), 0xFF);  // nothing at 3DAh now
}

TEST_F(VgaRegistersTest, CrtcRegistersZeroToSevenAreLockedByBit7Of11h) {
  Indexed(kColorCrtcIndex, 0x00, 0x5F);
  Indexed(kColorCrtcIndex, 0x11, 0x8E);  // locked
  Indexed(kColorCrtcIndex, 0x00, 0x22);
  Indexed(kColorCrtcIndex, 0x07, 0xFF);  // only the line compare bit 4 passes
  Indexed(kColorCrtcIndex, 0x08, 0x33);  // 8 and up are not locked
  EXPECT_EQ(vga_.crtc(0x00), 0x5F);
  EXPECT_EQ(vga_.crtc(0x07), 0x10);
  EXPECT_EQ(vga_.crtc(0x08), 0x33);
  Indexed(kColorCrtcIndex, 0x11, 0x0E);
  Indexed(kColorCrtcIndex, 0x00, 0x22);
  EXPECT_EQ(vga_.crtc(0x00), 0x22);
}

TEST_F(VgaRegistersTest, TheDacTakesAndGivesThreeComponentsPerEntryInSixBits) {
  machine_.Out(kDacWriteIndex, 0xFF);
  for (uint8_t v : std::initializer_list<uint8_t>{0x3F, 0x40, 0x15, 0x01, 0x02, 0x03})
    machine_.Out(kDacData, v);  // wraps to 0
  EXPECT_EQ(vga_.dac(0xFF), (std::array<uint8_t, 3>{0x3F, 0x00, 0x15}));
  EXPECT_EQ(vga_.dac(0x00), (std::array<uint8_t, 3>{0x01, 0x02, 0x03}));
  machine_.Out(kDacReadIndex, 0xFF);
  EXPECT_EQ(machine_.In(kDacReadIndex), 0x03);  // reading
  EXPECT_EQ(machine_.In(kDacData), 0x3F);
  EXPECT_EQ(machine_.In(kDacData), 0x00);
  EXPECT_EQ(machine_.In(kDacData), 0x15);
  EXPECT_EQ(machine_.In(kDacData), 0x01);
}

TEST_F(VgaRegistersTest, TheStatusPortStillShowsTheRetrace) {
  int inRetrace = 0;
  for (int i = 0; i < 16; ++i) inRetrace += (machine_.In(kColorStatus) & 0x09) == 0x09 ? 1 : 0;
  EXPECT_EQ(inRetrace, 8);
}

// The register set belongs to an EGA's or VGA's display adapter, at the display's addresses from
// the start.
TEST(VgaRegisterSet, ComesWithAVgaAndAnswersWhereItsDisplayIs) {
  struct Case {
    pc::Adapter adapter;
    bool registers;
    uint16_t crtcIndex;  // where the CRTC answers; the other address reads FFh
    uint16_t other;
  };
  const Case cases[] = {
      {pc::Adapter::kVga, true, kColorCrtcIndex, kMonoCrtcIndex},
      {pc::Adapter::kVgaMono, true, kMonoCrtcIndex, kColorCrtcIndex},
      {pc::Adapter::kEga, true, kColorCrtcIndex, kMonoCrtcIndex},
      {pc::Adapter::kEgaMono, true, kMonoCrtcIndex, kColorCrtcIndex},
      {pc::Adapter::kMda, false, kMonoCrtcIndex, kColorCrtcIndex},
      {pc::Adapter::kCga, false, kColorCrtcIndex, kMonoCrtcIndex},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pc::AdapterName(c.adapter));
    pc::Machine m({.adapter = c.adapter});
    EXPECT_EQ(m.display().registers() != nullptr, c.registers);
    m.Out(c.crtcIndex, 0x0E);
    EXPECT_EQ(m.In(c.crtcIndex), 0x0E);
    EXPECT_EQ(m.In(c.other), 0xFF);
    // Nothing but an EGA or VGA answers at the sequencer.
    m.Out(kSequencerIndex, 0x02);
    EXPECT_EQ(m.In(kSequencerIndex), c.registers ? 0x02 : 0xFF);
  }
}

}  // namespace
