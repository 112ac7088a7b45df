// Row and character insertion and deletion at the current position.
#include "internal.h"

void ScnDelLine() {
  scn::BiosScroll(0x06, 1, CurrentRow, 0, static_cast<int16_t>(CurrentHeight - 1),
                  scn::kColumns - 1);
}

void ScnInsLine() {
  scn::BiosScroll(0x07, 1, CurrentRow, 0, static_cast<int16_t>(CurrentHeight - 1),
                  scn::kColumns - 1);
}

// Cells move with their own attributes; the cursor is hidden so it does not travel the row.
void ScnDelChar() {
  const int16_t row = CurrentRow;
  const int16_t column = CurrentColumn;
  const BOOLEAN cursorWasOn = CursorIsOn;
  ScnCurOff();
  for (int16_t c = column; c < scn::kColumns - 1; ++c) {
    uint8_t character;
    uint8_t attribute;
    __ScnInC(row, static_cast<int16_t>(c + 1), &character, &attribute);
    ScnPosition(row, c);
    __ScnOutC(character, attribute);
  }
  ScnPosition(row, scn::kColumns - 1);
  ScnOutC(scn::kBlank);
  ScnPosition(row, column);
  if (cursorWasOn) ScnCurOn();
}

void ScnInsChar() {
  const int16_t row = CurrentRow;
  const int16_t column = CurrentColumn;
  const BOOLEAN cursorWasOn = CursorIsOn;
  ScnCurOff();
  for (int16_t c = scn::kColumns - 1; c > column; --c) {
    uint8_t character;
    uint8_t attribute;
    __ScnInC(row, static_cast<int16_t>(c - 1), &character, &attribute);
    ScnPosition(row, c);
    __ScnOutC(character, attribute);
  }
  ScnPosition(row, column);
  ScnOutC(scn::kBlank);
  ScnPosition(row, column);
  if (cursorWasOn) ScnCurOn();
}
