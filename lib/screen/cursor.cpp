// The hardware cursor and the current position.
#include "internal.h"

namespace {

uint16_t CursorShape() {
  const bool line = scn::CursorType == 1;
  if (BwCard) return line ? 0x0B0C : 0x000C;
  return line ? 0x0607 : 0x0007;
}

void MoveHardwareCursor() {
  scn::Video(0x0200, 0x0000, 0x0000,
             scn::Word(scn::LowByte(CurrentRow), scn::LowByte(CurrentColumn)));
}

}  // namespace

namespace scn {

void CursorFollowUp() {
  if (CursorIsOn || UseBios) MoveHardwareCursor();
}

}  // namespace scn

void ScnCurOn() {
  scn::Video(0x0100, 0x0000, CursorShape());
  CursorIsOn = TRUE;
  ScnPosition(CurrentRow, CurrentColumn);
}

void ScnCurOff() {
  scn::Video(0x0100, 0x0000, 0x2000);
  CursorIsOn = FALSE;
}

void ScnCurBlock() {
  scn::CursorType = 2;
  ScnCurOn();
}

void ScnCurLine() {
  scn::CursorType = 1;
  ScnCurOn();
}

int16_t ScnRow() {
  return CurrentRow;
}
int16_t ScnColumn() {
  return CurrentColumn;
}

// The lower bound is applied last so that a working height of 0 (before ScnInit) still gives
// row 0 rather than a row above the screen.
void ScnPosition(int16_t Row, int16_t Column) {
  if (Row >= CurrentHeight) Row = static_cast<int16_t>(CurrentHeight - 1);
  if (Row < 0) Row = 0;
  CurrentRow = Row;
  if (Column < 0) Column = 0;
  if (Column >= scn::kColumns) Column = scn::kColumns - 1;
  CurrentColumn = Column;
  scn::CursorFollowUp();
}
