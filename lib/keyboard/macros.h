// Public operations of keyboard macros, the command key and the command style.
//
// Macros live in memory under the printable name of their key (KbdMapKey). KbdGetC, declared
// with the driver, runs them: Alt = records, Alt - ends a recording, a key with a macro replays.
#pragma once

#include <stdint.h>

#include "key_codes.h"
#include "lib/keyboard/state.h"
#include "lib/lists/lists.h"
#include "lib/types.h"

// KeyRecord, one macro, and the macros' state: lib/keyboard/state.h.

// Command styles.
constexpr int16_t kNoviceStyle = 1;
constexpr int16_t kExpertStyle = 2;

// The key codes of the recorder.
constexpr int16_t kKeyAltEquals = keycode::kAltEquals;
constexpr int16_t kKeyAltMinus = keycode::kAltMinus;

// The dialogue Alt = opens: asks for the key to define, then records under its name.
void StartRecordingMacro();
// TRUE while a Ctrl key is held down (BIOS keyboard flags, bit 2).
BOOLEAN CtrlKeyIsPressed();

// Making and removing macros.
void KbdRecord(unsigned char* RecordName, int16_t EndKey, int16_t RecStyle,
               unsigned char* EndMessage);
void KbdStopRecording();
void KbdPreRecord(unsigned char* RecordName, int16_t RecStyle, int16_t* Keys, int16_t KeyCount);
void KbdDeleteRecord(unsigned char* RecordName);
BOOLEAN KbdRecordChanged();

// Replaying and querying.
void KbdReplay(unsigned char* RecordName);
void KbdGetStyle(unsigned char* RecordName, int16_t* RecStyle);
// The names of every macro, oldest first, in a list the module keeps (null when there is none).
void KbdGetNames(STRINGLIST* ListStart);
void KbdFreeNames();

// The command style after a replay: menus and the command box carry out a pending change.
BOOLEAN KbdStyleChngPending();
void KbdChngStyle();

// The command key, and the command style (1 novice, 2 expert) pushed to menus and sheets.
void CmdSetCommandKey(int16_t NewCommandKey);
int16_t CmdGetCommandKey();
void CmdSetCmdStyle(int16_t NewStyle);
int16_t CmdGetCmdStyle();

namespace kbd {

// Style 1 clears `expert`, style 2 sets it; any other value leaves it as it was.
template <typename Flag>
void FollowStyle(int16_t style, Flag& expert) {
  if (style == kNoviceStyle) expert = 0;
  if (style == kExpertStyle) expert = 1;
}

}  // namespace kbd
