// Public operations of the keyboard module: the BIOS keyboard driver and its key code space,
// Ctrl-Break trapping, interrupt vectors, the background task, line input and key names.
//
// Key codes: 1 to 127 the character as the BIOS gives it; 128 + scan code for keys without a
// character (the keypad arrows and Delete give the cursor-key set in force instead); 256 + scan
// code for the grey cursor block of an enhanced keyboard (327 to 339); 269, 353, 358, 375, 377
// for Grey Enter, *, /, -, +; 1024 + character for the characters 128 to 255.
#pragma once

#include <stdint.h>

#include "lib/keyboard/state.h"
#include "lib/types.h"
#include "vectors.h"

// Keyboard101, CtlBreakPressed, CtrlBrkVector and the rest of the state: lib/keyboard/state.h.

// Start and stop.
void KbdInit();
void KbdTerm();

// Cursor-key sets: extended (200, 208, 203, 205, 211) or control (21, 4, 12, 18, 127).
void KbdSetCursor();
void KbdResetCursor();

// Raw and mapped reading. A raw key is the BIOS word: scan code high, character low.
int16_t _GetRawKey();
int16_t _GetMappedKey(int16_t rawKey);
int16_t _KbdGetC();
int16_t _KbdCtrlBreakIntr();
BOOLEAN _KbdReady();
// Whether a read would return at once: a look into the BIOS's buffer with an enhanced keyboard
// (no poll, no background task), else _KbdReady.
BOOLEAN _KbdKeyWaiting();
// The BIOS's read (00h, or 10h with an enhanced keyboard) without a poll before it.
int16_t _KbdReadKey();

// The background task, run after every keyboard poll, and the resident flag.
void BgSetPendTask(BgTask task);
void BgPend();
void BgSetResident(BOOLEAN resident);
BOOLEAN BgResident();

// Public key reading.
BOOLEAN KbdReady();
int16_t KbdGetC();
void KbdClear();
BOOLEAN KbdCtrlBreakPressed();
void KbdReleaseCtrlBreak();

// Line input. `Buffer` holds `Size` + 1 bytes. The echo goes to the standard error stream.
void GetField(unsigned char* Buffer, int16_t Size);
void BackField(int16_t Characters);
int16_t GetInKey();
// Whether `key` is echoed as a character; reads currentCountryCode.
BOOLEAN IsPrint(int16_t key);

// The key letter an answer text or a menu option is chosen by (the character, or -1): the sheets
// and the menus select by the same rule.
int16_t CmdKeyAnswer(unsigned char* AnswerString);

// Writes the printable name of `Key` into `KeyString` (at least 12 bytes).
void KbdMapKey(int16_t Key, unsigned char* KeyString);
