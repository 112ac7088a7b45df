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
    // Four reads outside the retrace, four inside, and so on (from wherever the BIOS's own
    // reads left it): loops on either edge end.
    std::string phases;
    for (int i = 0; i < 16; ++i) phases += (m.In(c.status) & 0x09) == 0x09 ? 'R' : '-';
    const size_t first = phases.find("R----");
    ASSERT_NE(first, std::string::npos) << phases;
    EXPECT_EQ(phases.substr(first + 1, 8), "----RRRR") << phases;
    EXPECT_EQ(m.display().inRetrace(), phases.back() == 'R');
    EXPECT_EQ(m.In(c.absent), 0xFF);
  }
}

TEST(DisplayAdapter, The6845KeepsItsRegistersAndGivesBackTheCursorOnly) {
  struct Case {
    Adapter adapter;
    uint16_t index;
  };
  for (const Case c : {Case{Adapter::kMda, 0x3B4}, Case{Adapter::kCga, 0x3D4}}) {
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

// What the screen shows comes from the adapter's registers, whoever programs them: a program
// that moves the cursor or the start address through the CRT controller moves them on the
// screen, the BIOS data area notwithstanding.
struct CrtcCase {
  Adapter adapter;
  uint16_t index;
};
constexpr CrtcCase kCrtcCases[] = {
    {Adapter::kMda, 0x3B4}, {Adapter::kCga, 0x3D4},     {Adapter::kEga, 0x3D4},
    {Adapter::kVga, 0x3D4}, {Adapter::kVgaMono, 0x3B4},
};

void Crtc(pc::Machine& m, uint16_t index, uint8_t r, uint8_t v) {
  m.Out(index, r);
  m.Out(uint16_t(index + 1), v);
}

TEST(DisplayAdapter, AProgramMovesTheCursorThroughTheCrtController) {
  for (const CrtcCase& c : kCrtcCases) {
    SCOPED_TRACE(pc::AdapterName(c.adapter));
    pc::Machine m({.adapter = c.adapter});
    struct Place {
      uint16_t cell;
      bool shown;
      int row, column;
    };
    // 1999 is the last cell of 25 rows of 80, 2000 the first past them.
    for (const Place p : {Place{0, true, 0, 0}, Place{79, true, 0, 79}, Place{80, true, 1, 0},
                          Place{1999, true, 24, 79}, Place{2000, false, 25, 0}}) {
      SCOPED_TRACE(p.cell);
      Crtc(m, c.index, 0x0E, uint8_t(p.cell >> 8));
      Crtc(m, c.index, 0x0F, uint8_t(p.cell));
      const pc::DisplayAdapter::Crt crt = m.display().crt();
      EXPECT_EQ(crt.cursorShown, p.shown);
      EXPECT_EQ(crt.cursorRow, p.row);
      EXPECT_EQ(crt.cursorColumn, p.column);
    }
    EXPECT_EQ(m.Read16(0x450), 0);  // the BIOS's idea of the cursor is not the screen's
  }
}

TEST(DisplayAdapter, TheStartAddressIsTheFirstCellShown) {
  for (const CrtcCase& c : kCrtcCases) {
    SCOPED_TRACE(pc::AdapterName(c.adapter));
    pc::Machine m({.adapter = c.adapter});
    const uint32_t window = m.display().crt().window;
    m.Write8(window + 160, 'R');  // row 1
    m.Write8(window + 0x7FFE, 'W');
    m.Write8(window, 'F');
    Crtc(m, c.index, 0x0C, 0);
    Crtc(m, c.index, 0x0D, 80);
    EXPECT_EQ(m.display().CellAt(0, 0).character, 'R');
    EXPECT_EQ(m.display().PageOffset(), 160);
    // The window is 32 KiB: the cell after its last is its first.
    Crtc(m, c.index, 0x0C, 0x3F);
    Crtc(m, c.index, 0x0D, 0xFF);
    EXPECT_EQ(m.display().CellAt(0, 0).character, 'W');
    EXPECT_EQ(m.display().CellAt(0, 1).character, 'F');
  }
}

TEST(DisplayAdapter, TheBiosProgramsWhatTheScreenShows) {
  for (const CrtcCase& c : kCrtcCases) {
    SCOPED_TRACE(pc::AdapterName(c.adapter));
    pc::Machine m({.adapter = c.adapter});
    pc::DisplayAdapter::Crt crt = m.display().crt();
    const bool mono = pc::IsMonochromeDisplay(c.adapter);
    EXPECT_EQ(crt.window, mono ? 0xB0000u : 0xB8000u);
    EXPECT_EQ(crt.columns, 80);
    // 8 x 16 on a VGA, 8 x 14 on the EGA's and MDA's displays, 8 x 8 on the CGA.
    EXPECT_EQ(crt.cellHeight, pc::IsVgaClass(c.adapter) ? 16 : c.adapter == Adapter::kCga ? 8 : 14);
    EXPECT_TRUE(crt.blink);
    EXPECT_TRUE(crt.cursorShown);
    pc::Regs r;
    r.ax = 0x0200;
    r.dx = 0x1803;  // row 24, column 3
    m.CallInterrupt(0x10, r);
    r.ax = 0x0100;
    r.cx = 0x2000;  // no cursor
    m.CallInterrupt(0x10, r);
    crt = m.display().crt();
    EXPECT_EQ(crt.cursorRow, 24);
    EXPECT_EQ(crt.cursorColumn, 3);
    EXPECT_FALSE(crt.cursorShown);
    if (pc::IsEgaClass(c.adapter)) {
      r.ax = 0x1003;  // bright backgrounds
      r.bx = 0;
      m.CallInterrupt(0x10, r);
      EXPECT_FALSE(m.display().crt().blink);
    }
    if (!mono) {
      r.ax = 0x0501;  // page 1: 4 KiB on
      m.CallInterrupt(0x10, r);
      EXPECT_EQ(m.display().crt().start, 0x1000);
    }
  }
}

TEST(DisplayAdapter, TheCgasBlinkBitIsInItsModeSelect) {
  pc::Machine m({.adapter = Adapter::kCga});
  EXPECT_TRUE(m.display().crt().blink);
  m.Out(0x3D8, 0x09);  // 80 columns, video on, no blink
  EXPECT_FALSE(m.display().crt().blink);
}

// The columns a row shows come from the CRTC (the 6845 counts them, an EGA's or VGA's CRTC 01h
// holds one less); a count past 80, or none, is taken as 80. The cursor's row and column follow.
TEST(DisplayAdapter, TheColumnsOfARowComeFromTheCrtc) {
  struct Case {
    Adapter adapter;
    uint16_t index;
    uint8_t value;
    int columns;
  };
  const Case cases[] = {
      {Adapter::kCga, 0x3D4, 40, 40}, {Adapter::kCga, 0x3D4, 80, 80},
      {Adapter::kCga, 0x3D4, 81, 80}, {Adapter::kCga, 0x3D4, 0, 80},
      {Adapter::kVga, 0x3D4, 39, 40}, {Adapter::kVga, 0x3D4, 79, 80},
      {Adapter::kVga, 0x3D4, 80, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << pc::AdapterName(c.adapter) << " " << int(c.value));
    pc::Machine m({.adapter = c.adapter});
    Crtc(m, c.index, 0x01, c.value);
    Crtc(m, c.index, 0x0E, 0);
    Crtc(m, c.index, 0x0F, 40);
    const pc::DisplayAdapter::Crt crt = m.display().crt();
    EXPECT_EQ(crt.columns, c.columns);
    EXPECT_EQ(crt.cursorRow, c.columns == 40 ? 1 : 0);
    EXPECT_EQ(crt.cursorColumn, c.columns == 40 ? 0 : 40);
  }
}

}  // namespace
