// The video BIOS functions the library and fastvideo use.
#include <gtest/gtest.h>

#include "layouts/bios_data.h"
#include "layouts/ports.h"
#include "platform/host/host.h"
#include "platform/seam.h"
#include "virtual_pc.h"

namespace {

class VideoTest : public VirtualPcTest {
 protected:
  VirtualPcOptions Options() const override { return {.dos = false}; }
  platform::Registers Video(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    platform::Registers r{};
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    platform::Interrupt(0x10, r);
    return r;
  }
  void Put(int row, int column, char c, uint8_t a = 0x07) {
    platform::PokeWord(0xB800, uint16_t(2 * (row * 80 + column)), uint16_t(uint8_t(c) | (a << 8)));
  }
  // Fills each row with its own letter.
  void FillRows() {
    for (int r = 0; r < 25; ++r) {
      for (int c = 0; c < 80; ++c) Put(r, c, char('A' + r));
    }
  }
};

TEST_F(VideoTest, CursorShapeAndPosition) {
  Video(0x0100, 0, 0x2000);  // hidden
  EXPECT_TRUE(machine().video().cursorHidden());
  Video(0x0100, 0, 0x0607);
  Video(0x0200, 0x0000, 0, 0x0C28);  // row 12, column 40
  auto r = Video(0x0300);
  EXPECT_EQ(r.dx, 0x0C28);
  EXPECT_EQ(r.cx, 0x0607);
  EXPECT_EQ(platform::PeekWord(layout::bda::kSegment, layout::bda::kCursorPos), 0x0C28);
}

TEST_F(VideoTest, WriteCharacterAndAttributeRepeatsWithoutMovingTheCursor) {
  Video(0x0200, 0, 0, 0x0102);  // row 1, column 2
  Video(0x0958, 0x001E, 3);     // 'X' in 1Eh, three times
  EXPECT_EQ(CellAt(1, 2), (pc::Cell{'X', 0x1E}));
  EXPECT_EQ(CellAt(1, 4), (pc::Cell{'X', 0x1E}));
  EXPECT_EQ(CellAt(1, 5).character, ' ');
  EXPECT_EQ(Video(0x0300).dx, 0x0102);
  Video(0x0A59, 0, 2);  // 'Y', attributes stay
  EXPECT_EQ(CellAt(1, 3), (pc::Cell{'Y', 0x1E}));
  auto r = Video(0x0800);
  EXPECT_EQ(r.ax, 0x1E59);
}

TEST_F(VideoTest, WriteCountStopsAtTheEndOfThePage) {
  Video(0x0200, 0, 0, 0x184E);  // row 24, column 78
  Video(0x0921, 0x0007, 500);   // far more than the two cells left
  EXPECT_EQ(CellAt(24, 79).character, '!');
  EXPECT_EQ(platform::PeekByte(0xB800, 4000), 0x20);  // page 1 untouched
}

TEST_F(VideoTest, ScrollUpAndDownInsideAWindow) {
  FillRows();
  Video(0x0601, 0x1F00, 0x0205, 0x0410);  // rows 2-4, columns 5-16, one line up
  EXPECT_EQ(CellAt(2, 5).character, 'D');
  EXPECT_EQ(CellAt(3, 16).character, 'E');
  EXPECT_EQ(CellAt(4, 5), (pc::Cell{' ', 0x1F}));
  EXPECT_EQ(CellAt(2, 4).character, 'C');  // outside the window
  EXPECT_EQ(CellAt(5, 5).character, 'F');
  Video(0x0701, 0x2000, 0x0205, 0x0410);  // and one down again
  EXPECT_EQ(CellAt(2, 5), (pc::Cell{' ', 0x20}));
  EXPECT_EQ(CellAt(3, 5).character, 'D');
}

TEST_F(VideoTest, ScrollEdgeCases) {
  struct Case {
    const char* name;
    uint16_t ax, cx, dx;
    char topLeftAfter;  // cell (2, 5)
  };
  const Case cases[] = {
      {"zero lines blanks", 0x0600, 0x0205, 0x0410, ' '},
      {"more lines than rows blanks", 0x0609, 0x0205, 0x0410, ' '},
      {"inverted rows do nothing", 0x0601, 0x0405, 0x0210, 'C'},
      {"inverted columns do nothing", 0x0601, 0x0210, 0x0405, 'C'},
      {"bottom right past the screen is clipped", 0x0601, 0x0205, 0x3060, 'D'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FillRows();
    Video(c.ax, 0x0700, c.cx, c.dx);
    EXPECT_EQ(CellAt(2, 5).character, c.topLeftAfter);
  }
}

TEST_F(VideoTest, TeletypeControlsWrapAndScroll) {
  Video(0x0200, 0, 0, 0x0000);
  for (char c : std::string("ab\rc\nd\be")) Video(uint16_t(0x0E00 | uint8_t(c)));
  EXPECT_EQ(RowText(0).substr(0, 2), "cb");
  EXPECT_EQ(RowText(1).substr(0, 3), " e ");  // d overwritten by e after a backspace
  // The end of a row wraps to the next; a line feed on the bottom row scrolls.
  Video(0x0200, 0, 0, 0x184F);
  FillRows();
  Put(24, 79, 'Z', 0x4E);
  Video(0x0E21);  // '!' at 24,79, then wraps: scroll
  EXPECT_EQ(CellAt(23, 79).character, '!');
  EXPECT_EQ(CellAt(24, 0), (pc::Cell{' ', 0x4E}));  // new line takes the cursor cell's attribute
  EXPECT_EQ(Video(0x0300).dx, 0x1800);
}

// A backspace moves one column left and stops at the first; it erases nothing.
TEST_F(VideoTest, TeletypeBackspaceStopsAtTheFirstColumn) {
  struct Case {
    uint8_t column;
    uint8_t after;
  };
  for (const Case c : {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{79, 78}}) {
    Put(5, c.column, 'k');
    Video(0x0200, 0, 0, uint16_t(0x0500 | c.column));
    Video(0x0E08);
    EXPECT_EQ(Video(0x0300).dx, 0x0500 | c.after) << int(c.column);
    EXPECT_EQ(CellAt(5, c.column).character, 'k') << int(c.column);
  }
}

TEST_F(VideoTest, ModeQueryAndPalette) {
  auto r = Video(0x0F00);
  EXPECT_EQ(r.ax, 0x5003);
  EXPECT_EQ(r.bx >> 8, 0);
  // A mode set leaves palette 30h.
  EXPECT_EQ(platform::PeekByte(layout::bda::kSegment, layout::bda::kPalette), 0x30);
  Video(0x0B00, 0x0001);  // background/border blue: bits 0-4 replaced
  EXPECT_EQ(platform::PeekByte(layout::bda::kSegment, layout::bda::kPalette), 0x21);
  EXPECT_EQ(machine().bus().LastOut(layout::port::kColorSelect), 0x21);
  Video(0x0B00, 0x0100);  // palette 0: bit 5 cleared
  EXPECT_EQ(platform::PeekByte(layout::bda::kSegment, layout::bda::kPalette), 0x01);
}

TEST_F(VideoTest, PaletteIsIgnoredOnTheMonochromeAdapter) {
  Boot({.adapter = pc::Adapter::kMda, .dos = false});
  uint8_t before = platform::PeekByte(layout::bda::kSegment, layout::bda::kPalette);
  Video(0x0B00, 0x0001);
  EXPECT_EQ(platform::PeekByte(layout::bda::kSegment, layout::bda::kPalette), before);
}

TEST_F(VideoTest, InterruptLogRecordsCallsInOrder) {
  Video(0x0200, 0, 0, 0x0101);
  Video(0x0941, 0x0007, 1);
  auto calls = Interrupts(0x10);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].ah(), 0x02);
  EXPECT_EQ(calls[0].dx, 0x0101);
  EXPECT_EQ(calls[1].ah(), 0x09);
  EXPECT_EQ(calls[1].al(), 'A');
}

TEST_F(VideoTest, AWidthTheProgramMadeUpIsTakenAsAtMost80Columns) {
  // Past 80 the screen scrolls as one of 80 columns; 0 is one column. Either way a scroll
  // touches no more cells than the screen has.
  for (uint16_t columns : {uint16_t(81), uint16_t(0xFFFF), uint16_t(0)}) {
    Boot({.dos = false});
    FillRows();
    platform::PokeWord(layout::bda::kSegment, layout::bda::kColumns, columns);
    Video(0x0200, 0, 0, 0x1800);  // the bottom row
    Video(0x0E0A);                // a line feed there scrolls the screen
    EXPECT_FALSE(machine().stopped()) << columns;
    if (columns == 0) continue;
    EXPECT_EQ(CellAt(0, 79).character, 'B') << columns;  // moved up by one row
    EXPECT_EQ(CellAt(24, 0).character, ' ') << columns;
    EXPECT_EQ(CellAt(24, 79).character, ' ') << columns;
  }
}

TEST_F(VideoTest, ALongStringCostsAnInstructionACharacter) {
  // INT 10h 13h writes up to 65535 characters for one INT: they count against the limit.
  platform::Registers r{};
  r.ax = 0x1301;
  r.bx = 0x0007;
  r.cx = 0xFFFF;
  uint64_t before = machine().instructions();
  platform::Interrupt(0x10, r);
  EXPECT_GE(machine().instructions() - before, 0xFFFFu);
  machine().SetInstructionLimit(machine().instructions() + 1000);
  EXPECT_THROW(platform::Interrupt(0x10, r), platform::host::MachineStopped);
  EXPECT_EQ(machine().stopReason(), pc::Stop::kInstructionLimit);
}

}  // namespace
