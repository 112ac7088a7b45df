// Clearing part of a row, whole-row and rectangle scrolling, and character insertion and
// deletion, on every output path.
#include <functional>

#include "screen_fixture.h"

namespace {

class EditingTest : public PathTest {
 protected:
  void SetUp() override {
    PathTest::SetUp();
    FillPattern();
    AttributeMask = 0x9E;  // the blink bit shows where the fill attribute drops it
  }

  // Every cell of the screen as `expected` says, given the pattern.
  void ExpectScreen(const std::function<CellValue(int, int)>& expected) {
    for (int row = 0; row < 25; ++row) {
      for (int column = 0; column < 80; ++column) {
        ASSERT_EQ(Cell(row, column), expected(row, column)) << row << "," << column;
      }
    }
  }

  static constexpr CellValue kFill{0x20, 0x1E};
};

TEST_P(EditingTest, CapabilitiesAreAllThere) {
  EXPECT_TRUE(ScnClrHomes());
  EXPECT_TRUE(ScnHasUp());
  EXPECT_TRUE(ScnHasDown());
}

TEST_P(EditingTest, ClrThruBlanksThroughTheGivenColumn) {
  ScnPosition(3, 10);
  ForgetCalls();
  ScnClrThru(30);
  const std::vector<Call> scrolls = VideoCalls(0x06);
  ASSERT_EQ(scrolls.size(), 1u);
  EXPECT_EQ(scrolls[0].ax, 0x0600);
  EXPECT_EQ(scrolls[0].cx, 0x030A);
  EXPECT_EQ(scrolls[0].dx, 0x031E);
  EXPECT_EQ(scrolls[0].bh(), 0x1E);
  ExpectScreen([](int row, int column) {
    return row == 3 && column >= 10 && column <= 30 ? kFill : PatternCell(row, column);
  });
  EXPECT_EQ(ScnRow(), 3);
  EXPECT_EQ(ScnColumn(), 10);
}

TEST_P(EditingTest, DelLineMovesTheWorkingRowsBelowUp) {
  ScnSetHeight(20);
  ScnPosition(5, 33);
  ForgetCalls();
  ScnDelLine();
  const std::vector<Call> scrolls = VideoCalls(0x06);
  ASSERT_EQ(scrolls.size(), 1u);
  EXPECT_EQ(scrolls[0].ax, 0x0601);
  EXPECT_EQ(scrolls[0].cx, 0x0500);
  EXPECT_EQ(scrolls[0].dx, 0x134F);
  ExpectScreen([](int row, int column) {
    if (row >= 5 && row < 19) return PatternCell(row + 1, column);
    if (row == 19) return kFill;
    return PatternCell(row, column);
  });
  EXPECT_EQ(ScnRow(), 5);
  EXPECT_EQ(ScnColumn(), 33);
}

TEST_P(EditingTest, InsLineMovesTheCurrentRowAndTheRestDown) {
  ScnSetHeight(20);
  ScnPosition(5, 33);
  ForgetCalls();
  ScnInsLine();
  const std::vector<Call> scrolls = VideoCalls(0x07);
  ASSERT_EQ(scrolls.size(), 1u);
  EXPECT_EQ(scrolls[0].ax, 0x0701);
  EXPECT_EQ(scrolls[0].cx, 0x0500);
  EXPECT_EQ(scrolls[0].dx, 0x134F);
  ExpectScreen([](int row, int column) {
    if (row == 5) return kFill;
    if (row > 5 && row < 20) return PatternCell(row - 1, column);
    return PatternCell(row, column);
  });
  EXPECT_EQ(ScnRow(), 5);
  EXPECT_EQ(ScnColumn(), 33);
}

TEST_P(EditingTest, InsLineOnTheBottomWorkingRowJustBlanksIt) {
  ScnSetHeight(20);
  ScnPosition(19, 0);
  ScnInsLine();
  ExpectScreen([](int row, int column) { return row == 19 ? kFill : PatternCell(row, column); });
}

TEST_P(EditingTest, DelCharShiftsTheRestOfTheRowLeftWithItsAttributes) {
  struct Case {
    int16_t column;
  };
  for (const Case c : {Case{0}, Case{30}, Case{78}, Case{79}}) {
    SCOPED_TRACE(c.column);
    FillPattern();
    ScnPosition(7, c.column);
    ScnDelChar();
    for (int column = 0; column < 80; ++column) {
      CellValue expected = PatternCell(7, column);
      if (column >= c.column && column < 79) expected = PatternCell(7, column + 1);
      if (column == 79) expected = {0x20, 0x9E};  // through ScnOutC: blink included
      ASSERT_EQ(Cell(7, column), expected) << column;
    }
    EXPECT_EQ(Cell(6, 40), PatternCell(6, 40));
    EXPECT_EQ(Cell(8, 40), PatternCell(8, 40));
    EXPECT_EQ(ScnRow(), 7);
    EXPECT_EQ(ScnColumn(), c.column);
  }
}

TEST_P(EditingTest, InsCharShiftsTheRestOfTheRowRightWithItsAttributes) {
  struct Case {
    int16_t column;
  };
  for (const Case c : {Case{0}, Case{10}, Case{79}}) {
    SCOPED_TRACE(c.column);
    FillPattern();
    ScnPosition(7, c.column);
    ScnInsChar();
    for (int column = 0; column < 80; ++column) {
      CellValue expected = PatternCell(7, column);
      if (column > c.column) expected = PatternCell(7, column - 1);
      if (column == c.column) expected = {0x20, 0x9E};
      ASSERT_EQ(Cell(7, column), expected) << column;
    }
    EXPECT_EQ(ScnRow(), 7);
    EXPECT_EQ(ScnColumn(), c.column);
  }
}

TEST_P(EditingTest, CharacterEditingLeavesTheCursorAsItFoundIt) {
  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown);
    if (shown) {
      ScnCurOn();
    } else {
      ScnCurOff();
    }
    ScnPosition(4, 12);
    ForgetCalls();
    ScnDelChar();
    ScnInsChar();
    EXPECT_EQ(CursorIsOn, shown);
    const std::vector<Call> shapes = VideoCalls(0x01);
    ASSERT_FALSE(shapes.empty());
    EXPECT_EQ(shapes.front().cx, 0x2000) << "hidden while the row shifts";
    if (shown) {
      EXPECT_EQ(CursorRow(), 4);
      EXPECT_EQ(CursorColumn(), 12);
    }
  }
}

TEST_P(EditingTest, PartUpScrollWithZeroLinesBlanksTheRectangle) {
  ScnPosition(12, 60);
  ForgetCalls();
  ScnPartUpScroll(0, 2, 10, 5, 30);
  const std::vector<Call> scrolls = VideoCalls(0x06);
  ASSERT_EQ(scrolls.size(), 1u);
  EXPECT_EQ(scrolls[0].ax, 0x0600);
  EXPECT_EQ(scrolls[0].cx, 0x020A);
  EXPECT_EQ(scrolls[0].dx, 0x051E);
  EXPECT_EQ(scrolls[0].bh(), 0x1E);
  ExpectScreen([](int row, int column) {
    return row >= 2 && row <= 5 && column >= 10 && column <= 30 ? kFill : PatternCell(row, column);
  });
  EXPECT_EQ(ScnRow(), 12);
  EXPECT_EQ(ScnColumn(), 60);
}

TEST_P(EditingTest, PartScrollsMoveTheRectangleOnly) {
  ScnPartDownScroll(2, 3, 5, 10, 20);
  ExpectScreen([](int row, int column) {
    if (column < 5 || column > 20 || row < 3 || row > 10) return PatternCell(row, column);
    return row < 5 ? kFill : PatternCell(row - 2, column);
  });
  FillPattern();
  ScnPartUpScroll(3, 3, 5, 10, 20);
  ExpectScreen([](int row, int column) {
    if (column < 5 || column > 20 || row < 3 || row > 10) return PatternCell(row, column);
    return row > 7 ? kFill : PatternCell(row + 3, column);
  });
}

TEST_P(EditingTest, PartScrollsClampToTheWorkingArea) {
  struct Case {
    int16_t height, lines, upper, left, lower, right;
    uint16_t ax, cx, dx;  // of the up scroll
  };
  const Case cases[] = {
      {25, 30, -1, -5, 40, 99, 0x0618, 0x0000, 0x184F},
      {25, 25, 0, 0, 24, 79, 0x0618, 0x0000, 0x184F},
      {25, 24, 0, 0, 24, 79, 0x0618, 0x0000, 0x184F},
      {25, -3, 4, 4, 6, 6, 0x0600, 0x0404, 0x0606},
      {10, 12, 0, 0, 15, 79, 0x0609, 0x0000, 0x094F},
      {10, 1, 12, 80, 30, 100, 0x0601, 0x094F, 0x094F},
      // An inverted rectangle goes to the BIOS as it is.
      {25, 1, 8, 50, 3, 20, 0x0601, 0x0832, 0x0314},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "lines " << c.lines << " rows " << c.upper << ".." << c.lower
                                    << " height " << c.height);
    ScnSetHeight(c.height);
    ScnPosition(0, 0);
    ForgetCalls();
    ScnPartUpScroll(c.lines, c.upper, c.left, c.lower, c.right);
    ScnPartDownScroll(c.lines, c.upper, c.left, c.lower, c.right);
    const std::vector<Call> up = VideoCalls(0x06);
    const std::vector<Call> down = VideoCalls(0x07);
    ASSERT_EQ(up.size(), 1u);
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(up[0].ax, c.ax);
    EXPECT_EQ(up[0].cx, c.cx);
    EXPECT_EQ(up[0].dx, c.dx);
    EXPECT_EQ(down[0].ax, c.ax + 0x0100);
    EXPECT_EQ(down[0].cx, c.cx);
    EXPECT_EQ(down[0].dx, c.dx);
  }
}

TEST_P(EditingTest, WholeHeightUpScrollByTwentyFourLeavesTheLastRowOnTop) {
  ScnPartUpScroll(30, -1, -5, 40, 99);
  ExpectScreen([](int row, int column) { return row == 0 ? PatternCell(24, column) : kFill; });
}

TEST_P(EditingTest, ScrlDownMovesTheWorkingRowsDown) {
  ScnSetHeight(20);
  ScnPosition(8, 8);
  ForgetCalls();
  ScnScrlDown();
  const std::vector<Call> scrolls = VideoCalls(0x07);
  ASSERT_EQ(scrolls.size(), 1u);
  EXPECT_EQ(scrolls[0].ax, 0x0701);
  EXPECT_EQ(scrolls[0].cx, 0x0000);
  EXPECT_EQ(scrolls[0].dx, 0x134F);
  ExpectScreen([](int row, int column) {
    if (row == 0) return kFill;
    if (row < 20) return PatternCell(row - 1, column);
    return PatternCell(row, column);
  });
  EXPECT_EQ(ScnRow(), 8);
  EXPECT_EQ(ScnColumn(), 8);
}

TEST_P(EditingTest, ScrlDownWithScrollingDisabledWrapsToTheBottomWorkingRow) {
  ScnSetScrolling(FALSE);
  ScnSetHeight(20);
  ScnPosition(0, 44);
  ForgetCalls();
  ScnScrlDown();
  EXPECT_TRUE(VideoCalls(0x07).empty());
  EXPECT_EQ(ScnRow(), 19);
  EXPECT_EQ(ScnColumn(), 44);
  ScnPosition(3, 44);
  ScnScrlDown();
  EXPECT_EQ(ScnRow(), 3) << "on any other row nothing happens";
  ExpectScreen([](int row, int column) { return PatternCell(row, column); });
}

INSTANTIATE_TEST_SUITE_P(Paths, EditingTest, testing::ValuesIn(kAllPaths), PathCaseName);

}  // namespace
