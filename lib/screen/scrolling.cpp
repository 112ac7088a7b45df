// Scrolling of the working area and of rectangles, and the switch that turns it into wrapping.
#include "internal.h"

namespace {

int16_t Clamp(int16_t value, int16_t low, int16_t high) {
  if (value < low) return low;
  if (value > high) return high;
  return value;
}

void PartScroll(uint8_t function, int16_t lines, int16_t upperRow, int16_t leftColumn,
                int16_t lowerRow, int16_t rightColumn) {
  const int16_t row = CurrentRow;
  const int16_t column = CurrentColumn;
  const int16_t lastRow = static_cast<int16_t>(CurrentHeight - 1);
  upperRow = Clamp(upperRow, 0, lastRow);
  lowerRow = Clamp(lowerRow, 0, lastRow);
  leftColumn = Clamp(leftColumn, 0, scn::kColumns - 1);
  rightColumn = Clamp(rightColumn, 0, scn::kColumns - 1);
  if (lines >= CurrentHeight) lines = lastRow;
  if (lines < 0) lines = 0;
  scn::BiosScroll(function, static_cast<uint8_t>(lines), upperRow, leftColumn, lowerRow,
                  rightColumn);
  ScnPosition(row, column);
}

}  // namespace

BOOLEAN ScnHasUp() {
  return TRUE;
}
BOOLEAN ScnHasDown() {
  return TRUE;
}

void ScnSetScrolling(BOOLEAN Setting) {
  scn::ScrollingEnabled = Setting;
}

void ScnScrlUp() {
  if (scn::ScrollingEnabled) {
    const int16_t row = CurrentRow;
    const int16_t column = CurrentColumn;
    scn::BiosScroll(0x06, 1, 0, 0, static_cast<int16_t>(CurrentHeight - 1), scn::kColumns - 1);
    ScnPosition(row, column);
  } else if (CurrentRow >= CurrentHeight - 1) {
    ScnPosition(0, CurrentColumn);
  }
}

void ScnScrlDown() {
  if (scn::ScrollingEnabled) {
    const int16_t row = CurrentRow;
    const int16_t column = CurrentColumn;
    scn::BiosScroll(0x07, 1, 0, 0, static_cast<int16_t>(CurrentHeight - 1), scn::kColumns - 1);
    ScnPosition(row, column);
  } else if (CurrentRow == 0) {
    ScnPosition(CurrentHeight, CurrentColumn);
  }
}

void ScnPartUpScroll(int16_t Lines, int16_t UpperRow, int16_t LeftColumn, int16_t LowerRow,
                     int16_t RightColumn) {
  PartScroll(0x06, Lines, UpperRow, LeftColumn, LowerRow, RightColumn);
}

void ScnPartDownScroll(int16_t Lines, int16_t UpperRow, int16_t LeftColumn, int16_t LowerRow,
                       int16_t RightColumn) {
  PartScroll(0x07, Lines, UpperRow, LeftColumn, LowerRow, RightColumn);
}
