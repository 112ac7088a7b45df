// Blanking of the working area and of runs of the current row.
#include "internal.h"

BOOLEAN ScnClrHomes() {
  return TRUE;
}

void ScnClrScn() {
  scn::BiosScroll(0x06, 0, 0, 0, static_cast<int16_t>(CurrentHeight - 1), scn::kColumns - 1);
  ScnPosition(0, 0);
}

void ScnClrEol() {
  ScnClrThru(scn::kColumns - 1);
}

void ScnClrThru(int16_t EndColumn) {
  scn::BiosScroll(0x06, 0, CurrentRow, CurrentColumn, CurrentRow, EndColumn);
}
