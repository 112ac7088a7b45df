// Double-line box frames, plain or with the inside blanked.
#include <tuple>

#include "screen_fixture.h"

namespace {

class BoxTest : public PathTest {
 protected:
  void SetUp() override {
    PathTest::SetUp();
    FillPattern();
    AttributeMask = 0x9E;
  }

  // The frame character expected at (row, column) of the box, or -1 inside or outside it.
  static int FrameCharacter(int row, int column, int up, int left, int down, int right) {
    const bool top = row == up, bottom = row == down, leftEdge = column == left,
               rightEdge = column == right;
    if (row < up || row > down || column < left || column > right) return -1;
    if (top && leftEdge) return 0xC9;
    if (top && rightEdge) return 0xBB;
    if (bottom && leftEdge) return 0xC8;
    if (bottom && rightEdge) return 0xBC;
    if (top || bottom) return 0xCD;
    if (leftEdge || rightEdge) return 0xBA;
    return -1;
  }

  void ExpectBox(int up, int left, int down, int right, bool cleared) {
    for (int row = 0; row < 25; ++row) {
      for (int column = 0; column < 80; ++column) {
        const int frame = FrameCharacter(row, column, up, left, down, right);
        CellValue expected = PatternCell(row, column);
        if (frame >= 0) {
          expected = {static_cast<uint8_t>(frame), 0x9E};
        } else if (cleared && row > up && row < down && column > left && column < right) {
          expected = {0x20, 0x1E};
        }
        ASSERT_EQ(Cell(row, column), expected) << row << "," << column;
      }
    }
  }
};

TEST_P(BoxTest, ClrBoxDrawsTheFrameAndBlanksTheInside) {
  ScnClrBox(2, 10, 6, 40);
  ExpectBox(2, 10, 6, 40, true);
  EXPECT_EQ(ScnRow(), 6);
  EXPECT_EQ(ScnColumn(), 41) << "left after the last corner";
}

TEST_P(BoxTest, DrawBoxLeavesTheInsideAlone) {
  ScnDrawBox(2, 10, 6, 40);
  ExpectBox(2, 10, 6, 40, false);
}

TEST_P(BoxTest, NarrowAndFlatBoxes) {
  const std::tuple<int16_t, int16_t, int16_t, int16_t> boxes[] = {
      {3, 3, 4, 8},      // no side rows
      {3, 3, 7, 4},      // no edge runs
      {10, 0, 11, 1},    // corners only
      {0, 0, 24, 79},    // the whole screen
      {12, 60, 20, 79},  // the right edge: the position sticks at 79
  };
  for (const auto& [up, left, down, right] : boxes) {
    SCOPED_TRACE(testing::Message() << up << "," << left << "," << down << "," << right);
    for (const bool clear : {false, true}) {
      FillPattern();
      if (clear) {
        ScnClrBox(up, left, down, right);
      } else {
        ScnDrawBox(up, left, down, right);
      }
      ExpectBox(up, left, down, right, clear);
      EXPECT_EQ(ScnRow(), down);
      EXPECT_EQ(ScnColumn(), right == 79 ? 79 : right + 1);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, BoxTest, testing::ValuesIn(kAllPaths), PathCaseName);

// Through the BIOS every character is one call, so the log shows the drawing order.
TEST_F(ScreenTest, BoxIsDrawnInItsOrder) {
  Start(Adapter::kVga);
  ScnSetBios(TRUE);
  ScnCurOff();
  ForgetCalls();
  ScnClrBox(2, 10, 4, 13);
  std::vector<std::tuple<int, int, int>> drawn;  // row, column, character (0 for a clear)
  uint16_t position = 0;
  for (const Call& call : Calls()) {
    if (call.number != 0x10) continue;
    if (call.ah() == 0x02) position = call.dx;
    if (call.ah() == 0x09) drawn.emplace_back(position >> 8, position & 0xFF, call.al());
    if (call.ah() == 0x06) drawn.emplace_back(call.ch(), call.cl(), 0);
  }
  const std::vector<std::tuple<int, int, int>> expected = {
      {2, 11, 0xCD}, {2, 12, 0xCD}, {4, 11, 0xCD}, {4, 12, 0xCD}, {2, 10, 0xC9}, {3, 10, 0xBA},
      {3, 11, 0},    {4, 10, 0xC8}, {2, 13, 0xBB}, {3, 13, 0xBA}, {4, 13, 0xBC},
  };
  EXPECT_EQ(drawn, expected);
  const std::vector<Call> clears = VideoCalls(0x06);
  ASSERT_EQ(clears.size(), 1u);
  EXPECT_EQ(clears[0].dx, 0x030D) << "through the right edge, drawn again afterwards";
}

}  // namespace
