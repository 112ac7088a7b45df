// The display adapter through its ports: the status port (and its retrace) where the display
// puts it, the 6845's registers of the MDA, CGA and EGA, and the CGA's select latches.
#include "pc/video/display_adapter.h"

#include <gtest/gtest.h>

#include "pc/machine.h"

namespace {

using pc::Adapter;

TEST(DisplayAdapter, TheStatusPortIsWhereTheDisplayIs) {
  struct Case {
    Adapter adapter;
    uint16_t status;
    uint16_t absent;
  };
  const Case cases[] = {
      {Adapter::kMda, 0x3BA, 0x3DA}, {Adapter::kCga, 0x3DA, 0x3BA},
      {Adapter::kEga, 0x3DA, 0x3BA}, {Adapter::kEgaMono, 0x3BA, 0x3DA},
      {Adapter::kVga, 0x3DA, 0x3BA}, {Adapter::kVgaMono, 0x3BA, 0x3DA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pc::AdapterName(c.adapter));
    pc::Machine m({.adapter = c.adapter});
    // Four reads outside the retrace, four inside, and so on: loops on either edge end.
    std::string phases;
    for (int i = 0; i < 12; ++i) phases += (m.In(c.status) & 0x09) == 0x09 ? 'R' : '-';
    EXPECT_EQ(phases, "---RRRR----R");
    EXPECT_TRUE(m.display().inRetrace());
    EXPECT_EQ(m.In(c.absent), 0xFF);
  }
}

TEST(DisplayAdapter, The6845KeepsItsRegistersAndGivesBackTheCursorOnly) {
  struct Case {
    Adapter adapter;
    uint16_t index;
  };
  for (const Case c : {Case{Adapter::kMda, 0x3B4}, Case{Adapter::kCga, 0x3D4},
                       Case{Adapter::kEga, 0x3D4}, Case{Adapter::kEgaMono, 0x3B4}}) {
    SCOPED_TRACE(pc::AdapterName(c.adapter));
    pc::Machine m({.adapter = c.adapter});
    const uint16_t data = uint16_t(c.index + 1);
    for (uint8_t r = 0x0A; r <= 0x0F; ++r) {
      m.Out(c.index, r);
      m.Out(data, uint8_t(0x40 + r));
    }
    EXPECT_EQ(m.display().crtc(0x0A), 0x4A);
    EXPECT_EQ(m.display().crtc(0x0C), 0x4C);
    m.Out(c.index, 0x0C);  // the start address is write-only
    EXPECT_EQ(m.In(data), 0xFF);
    m.Out(c.index, 0x0E);  // the cursor address reads back
    EXPECT_EQ(m.In(data), 0x4E);
    m.Out(c.index, 0x0F);
    EXPECT_EQ(m.In(data), 0x4F);
    EXPECT_EQ(m.In(c.index), 0x0F);
  }
}

TEST(DisplayAdapter, OnlyTheCgaHasTheColourSelectAndOnlyTheMdaAndCgaAModeSelect) {
  pc::Machine cga({.adapter = Adapter::kCga});
  cga.Out(0x3D8, 0x29);
  cga.Out(0x3D9, 0x30);
  EXPECT_EQ(cga.display().modeSelect(), 0x29);
  EXPECT_EQ(cga.display().colorSelect(), 0x30);
  EXPECT_EQ(cga.In(0x3D9), 0xFF);  // write-only latches
  pc::Machine mda({.adapter = Adapter::kMda});
  mda.Out(0x3B8, 0x29);
  EXPECT_EQ(mda.display().modeSelect(), 0x29);
  pc::Machine ega({.adapter = Adapter::kEga});
  ega.Out(0x3D9, 0x30);
  EXPECT_EQ(ega.display().colorSelect(), 0);
}

TEST(DisplayAdapter, TheViewShowsTheActivePageOfTheModeInForce) {
  pc::Machine m({.adapter = Adapter::kCga});
  m.Write8(0xB8000, 'A');
  m.Write8(0xB8000 + 0x1000, 'B');  // page 1 of 80-column text
  EXPECT_EQ(m.display().CellAt(0, 0).character, 'A');
  pc::Regs r;
  r.ax = 0x0501;
  m.CallInterrupt(0x10, r);
  EXPECT_EQ(m.display().CellAt(0, 0).character, 'B');
  EXPECT_EQ(m.display().RowText(0).substr(0, 1), "B");
  pc::Machine mda({.adapter = Adapter::kMda});
  mda.Write8(0xB0000 + 2 * 79, 'Z');
  EXPECT_EQ(mda.display().TextSegment(), 0xB000);
  EXPECT_EQ(mda.display().CellAt(0, 79).character, 'Z');
}

}  // namespace
