// The keyboard module's state, macros and command style included: one record with the values it
// holds at program start. The names the programs and the module use are references into it, so
// they cost what plain variables do.
#pragma once

#include <stdint.h>

#include "lib/keyboard/key_codes.h"
#include "lib/lists/lists.h"
#include "lib/types.h"

// The INT 1Bh vector as found at start (restored by KbdTerm) and as read after the Ctrl-Break
// routine was installed.
struct IntrCtrlBreak {
  VECTOR OldVector;
  VECTOR NewVector;
};

// One macro. The record owns its name and its keys.
typedef struct KeyRecord {
  BOOLEAN KrIsKeyMacro;  // FALSE in every record the library makes; never read
  unsigned char* KrName;
  int16_t KrStyle;  // the command style given when the macro was made
  int16_t* KrKeys;  // null while the macro has no key
  int16_t KrKeyCount;
  struct KeyRecord* KrNextKeyRecord;
} KEYRECORD;

namespace kbd {

// The codes the keypad's arrows and Delete give.
struct CursorKeys {
  int16_t up, down, left, right, del;
};
constexpr CursorKeys kControlSet{keycode::kUp, keycode::kDown, keycode::kLeft, keycode::kRight,
                                 keycode::kDelete};
constexpr CursorKeys kExtendedSet{keycode::kExtendedUp, keycode::kExtendedDown,
                                  keycode::kExtendedLeft, keycode::kExtendedRight,
                                  keycode::kExtendedDelete};

struct State {
  // The driver.
  BOOLEAN Keyboard101 = FALSE;
  // Set at interrupt level by the Ctrl-Break routine.
  volatile BOOLEAN CtlBreakPressed = FALSE;
  IntrCtrlBreak CtrlBrkVector = {};
  CursorKeys cursorKeys = kControlSet;
  BgTask pendTask = nullptr;
  BOOLEAN isResident = FALSE;

  // The command key and the command style, and the styles of the menus (0 novice, 1 expert) and
  // of the sheets (TRUE expert), which follow it.
  int16_t CmdStyle = 0;
  int16_t CommandKey = 0;
  int16_t menuExpertUser = 0;
  BOOLEAN ExpertUser = FALSE;

  // The macros.
  KeyRecord* RecordList = nullptr;  // every macro, oldest first
  KeyRecord* Record = nullptr;      // the macro being recorded, or null
  int16_t EndRecordKey = 0;
  KeyRecord* Replay = nullptr;  // the macro being replayed, or null
  int16_t ReplayIndex = 0;
  int16_t OldStyle = 1;
  int16_t OldCommandKey = 27;
  BOOLEAN StyleChngPending = FALSE;
  STRINGLIST NameList = nullptr;
  unsigned char StopRecordingMessage[100] = {};
  BOOLEAN RecordedSomething = FALSE;
  // Replays begun by the last key of a replay since the last key from the keyboard.
  int16_t ChainedReplays = 0;
  // Bit (key & 511) is set for every key that a macro's name may be the name of, so most keys
  // are let through without their name being made. A deleted macro's bits stay until no macro is
  // left: a bit set in vain only costs a look-up.
  uint8_t MacroKeys[64] = {};
};

extern State state;

}  // namespace kbd

// TRUE when an enhanced 101/102-key keyboard is installed (BIOS functions 10h and 11h).
inline constexpr BOOLEAN& Keyboard101 = kbd::state.Keyboard101;
inline constexpr volatile BOOLEAN& CtlBreakPressed = kbd::state.CtlBreakPressed;
inline constexpr IntrCtrlBreak& CtrlBrkVector = kbd::state.CtrlBrkVector;
// The styles of the menus and the sheets. They follow the command style, and each may also be
// set alone (MenuSetUserStyle, CmdSetUserStyle); they live here, below both modules, so a change
// of the command style reaches them from the macros.
inline constexpr int16_t& menuExpertUser = kbd::state.menuExpertUser;
inline constexpr BOOLEAN& ExpertUser = kbd::state.ExpertUser;
