// Keyboard macros: recording, replaying and the list of macros.
#include "lib/menus/menus.h"
#include "lib/sheets/sheets.h"
#include "macro_state.h"

namespace kbd {

KeyRecord* RecordList = nullptr;
KeyRecord* Record = nullptr;
int16_t EndRecordKey = 0;
KeyRecord* Replay = nullptr;
int16_t ReplayIndex = 0;
int16_t OldStyle = 1;
int16_t OldCommandKey = 27;
BOOLEAN StyleChngPending = FALSE;
STRINGLIST NameList = nullptr;
unsigned char StopRecordingMessage[100] = {};
BOOLEAN RecordedSomething = FALSE;

}  // namespace kbd

using namespace kbd;

BOOLEAN KbdStyleChngPending() {
  return StyleChngPending;
}

void KbdChngStyle() {
  CmdSetCmdStyle(OldStyle);
  CmdSetUserStyle(OldStyle);
  MenuSetUserStyle(OldStyle);
  StyleChngPending = FALSE;
}
