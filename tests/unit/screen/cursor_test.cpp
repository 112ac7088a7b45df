// The cursor, positioning with its clamps, and clearing of the working area and of a row's end.
#include "screen_fixture.h"

namespace {

TEST_F(ScreenTest, PositionClampsIntoTheWorkingArea) {
  struct Case {
    int16_t height, row, column, expectedRow, expectedColumn;
  };
  const Case cases[] = {
      {25, -3, 120, 0, 79}, {25, 40, 0, 24, 0}, {25, 24, 79, 24, 79},
      {25, 12, 80, 12, 79}, {25, 0, -1, 0, 0},  {10, 15, 5, 9, 5},
      {10, 9, 5, 9, 5},     {1, 5, 5, 0, 5},    {25, -32768, 32767, 0, 79},
  };
  Start(Adapter::kVga);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "height " << c.height << " (" << c.row << ", " << c.column << ")");
    ScnSetHeight(c.height);
    ForgetCalls();
    ScnPosition(c.row, c.column);
    EXPECT_EQ(ScnRow(), c.expectedRow);
    EXPECT_EQ(ScnColumn(), c.expectedColumn);
    ASSERT_EQ(VideoCalls(0x02).size(), 1u) << "the cursor is shown";
    EXPECT_EQ(VideoCalls(0x02)[0].dh(), c.expectedRow);
    EXPECT_EQ(VideoCalls(0x02)[0].dl(), c.expectedColumn);
    EXPECT_EQ(VideoCalls(0x02)[0].bh(), 0) << "page 0";
    EXPECT_EQ(CursorRow(), c.expectedRow);
    EXPECT_EQ(CursorColumn(), c.expectedColumn);
  }
}

TEST_F(ScreenTest, PositionCallsTheBiosOnlyForAShownCursorOrUnderUseBios) {
  struct Case {
    bool cursorOn, useBios;
    size_t calls;
  };
  const Case cases[] = {{true, false, 1}, {false, true, 1}, {true, true, 1}, {false, false, 0}};
  for (const Case& c : cases) {
    Start(Adapter::kVga);
    if (!c.cursorOn) ScnCurOff();
    ScnSetBios(c.useBios);
    ForgetCalls();
    ScnPosition(3, 4);
    EXPECT_EQ(Calls().size(), c.calls) << c.cursorOn << c.useBios;
    EXPECT_EQ(ScnRow(), 3);
    EXPECT_EQ(ScnColumn(), 4);
  }
}

TEST_F(ScreenTest, HiddenCursorIsBroughtToThePositionWhenShownAgain) {
  Start(Adapter::kCga);
  ScnPosition(2, 2);
  ForgetCalls();
  ScnCurOff();
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].ax, 0x0100);
  EXPECT_EQ(Calls()[0].cx, 0x2000);
  EXPECT_FALSE(CursorIsOn);
  EXPECT_EQ(ScnRow(), 2) << "the position is unchanged";

  ForgetCalls();
  ScnPosition(7, 30);
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(CursorRow(), 2) << "the hardware cursor stayed behind";

  ScnCurOn();
  EXPECT_TRUE(CursorIsOn);
  EXPECT_EQ(CursorRow(), 7);
  EXPECT_EQ(CursorColumn(), 30);
}

TEST_F(ScreenTest, CursorShapeByAdapterAndType) {
  struct Case {
    Adapter adapter;
    void (*choose)();
    uint16_t cx;
    int32_t type;
  };
  const Case cases[] = {
      {Adapter::kMonochrome, ScnCurLine, 0x0B0C, 1},
      {Adapter::kMonochrome, ScnCurBlock, 0x000C, 2},
      {Adapter::kCga, ScnCurLine, 0x0607, 1},
      {Adapter::kCga, ScnCurBlock, 0x0007, 2},
      {Adapter::kVga, ScnCurLine, 0x0607, 1},
      {Adapter::kVga, ScnCurBlock, 0x0007, 2},
      {Adapter::kVgaMonochrome, ScnCurBlock, 0x0007, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(AdapterName(c.adapter));
    Start(c.adapter);
    ScnPosition(4, 9);
    ScnCurOff();
    ForgetCalls();
    c.choose();
    EXPECT_EQ(scn::CursorType, c.type);
    const std::vector<Call> calls = Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].ah(), 0x01);
    EXPECT_EQ(calls[0].cx, c.cx);
    EXPECT_EQ(calls[1].ah(), 0x02);
    EXPECT_EQ(calls[1].dx, 0x0409);
    EXPECT_TRUE(CursorIsOn);
  }
}

TEST_F(ScreenTest, CursorOnUsesTheTypeKeptByTheModule) {
  Start(Adapter::kCga);
  scn::CursorType = 7;  // anything but 1 is a block
  ForgetCalls();
  ScnCurOn();
  EXPECT_EQ(VideoCalls(0x01)[0].cx, 0x0007);
}

class ClearTest : public PathTest {};

TEST_P(ClearTest, ClrScnBlanksTheWorkingRowsAndHomes) {
  FillPattern();
  ScnSetHeight(20);
  AttributeMask = 0x9E;  // blink never reaches a blanked cell
  ScnPosition(7, 7);
  ForgetCalls();
  ScnClrScn();
  const std::vector<Call> scrolls = VideoCalls(0x06);
  ASSERT_EQ(scrolls.size(), 1u);
  EXPECT_EQ(scrolls[0].ax, 0x0600);
  EXPECT_EQ(scrolls[0].bh(), 0x1E);
  EXPECT_EQ(scrolls[0].cx, 0x0000);
  EXPECT_EQ(scrolls[0].dx, 0x134F);
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      const CellValue expected = row < 20 ? CellValue{0x20, 0x1E} : PatternCell(row, column);
      ASSERT_EQ(Cell(row, column), expected) << row << "," << column;
    }
  }
  EXPECT_EQ(ScnRow(), 0);
  EXPECT_EQ(ScnColumn(), 0);
}

TEST_P(ClearTest, ClrEolBlanksFromTheColumnThroughSeventyNine) {
  FillPattern();
  AttributeMask = 0xF1;
  ScnPosition(3, 50);
  ForgetCalls();
  ScnClrEol();
  const std::vector<Call> scrolls = VideoCalls(0x06);
  ASSERT_EQ(scrolls.size(), 1u);
  EXPECT_EQ(scrolls[0].ax, 0x0600);
  EXPECT_EQ(scrolls[0].bh(), 0x71);
  EXPECT_EQ(scrolls[0].cx, 0x0332);
  EXPECT_EQ(scrolls[0].dx, 0x034F);
  for (int column = 0; column < 80; ++column) {
    const CellValue expected = column < 50 ? PatternCell(3, column) : CellValue{0x20, 0x71};
    ASSERT_EQ(Cell(3, column), expected) << column;
  }
  EXPECT_EQ(Cell(2, 60), PatternCell(2, 60));
  EXPECT_EQ(Cell(4, 60), PatternCell(4, 60));
  EXPECT_EQ(ScnRow(), 3);
  EXPECT_EQ(ScnColumn(), 50);
}

INSTANTIATE_TEST_SUITE_P(Paths, ClearTest, testing::ValuesIn(kAllPaths), PathCaseName);

}  // namespace
