// Attribute changes that reach what is already on the screen: one cell, the reversal of the
// whole working area, and the removal of blinking.
#include "internal.h"

namespace {

// Rewrites the cells of the working area through `change`, which returns false to leave a cell
// alone. The cursor is hidden meanwhile so it does not wander over the screen.
template <typename Change>
void ForEachWorkingCell(Change change) {
  for (int16_t row = 0; row < CurrentHeight; ++row) {
    for (int16_t column = 0; column < scn::kColumns; ++column) {
      uint8_t character;
      uint8_t attribute;
      __ScnInC(row, column, &character, &attribute);
      if (!change(&attribute)) continue;
      ScnPosition(row, column);
      __ScnOutC(character, attribute);
    }
  }
}

}  // namespace

namespace scn {

void _ScnRvs() {
  const int16_t row = CurrentRow;
  const int16_t column = CurrentColumn;
  const BOOLEAN cursorWasOn = CursorIsOn;
  ScnCurOff();
  ForEachWorkingCell([](uint8_t* attribute) {
    _ScnRevColors(attribute);
    return true;
  });
  _ScnRevColors(&AttributeMask);
  ScnPosition(row, column);
  if (cursorWasOn) ScnCurOn();
}

}  // namespace scn

void ScnRvsOn() {
  if (scn::RvsScreen) return;
  scn::_ScnRvs();
  scn::RvsScreen = TRUE;
}

void ScnRvsOff() {
  if (!scn::RvsScreen) return;
  scn::_ScnRvs();
  scn::RvsScreen = FALSE;
}

// The adapter's blink-or-intensity setting is never touched: blinking ends by taking bit 7 off
// the screen and refusing ScnBlink.
void ScnSetBlink(BOOLEAN Setting) {
  const int16_t row = CurrentRow;
  const int16_t column = CurrentColumn;
  const BOOLEAN cursorWasOn = CursorIsOn;
  scn::BlinkEnabled = Setting;
  if (Setting) return;
  ScnCurOff();
  ScnNoBlink();
  ForEachWorkingCell([](uint8_t* attribute) {
    if ((*attribute & 0x80) == 0) return false;
    *attribute &= 0x7F;
    return true;
  });
  ScnPosition(row, column);
  if (cursorWasOn) ScnCurOn();
}

void ScnNewAttr() {
  uint8_t character;
  uint8_t attribute;
  __ScnInC(CurrentRow, CurrentColumn, &character, &attribute);
  __ScnOutC(character, AttributeMask);
}
