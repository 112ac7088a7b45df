// The public key reading every dialogue of the library goes through.
#include "keyboard.h"

BOOLEAN KbdReady() {
  // A macro being replayed will answer TRUE here without asking the BIOS.
  return _KbdReady();
}

int16_t KbdGetC() {
  while (!KbdReady()) {
  }
  const int16_t key = _KbdGetC();
  // Keyboard macros take over here: Alt = and keys with a stored macro.
  return key;
}

void KbdClear() {
  while (_KbdReady()) _KbdGetC();
}

BOOLEAN KbdCtrlBreakPressed() {
  return CtlBreakPressed;
}

void KbdReleaseCtrlBreak() {
  CtlBreakPressed = FALSE;
}
