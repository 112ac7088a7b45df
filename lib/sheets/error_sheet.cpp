// An error sheet: shown with its first answer marked, and left on the screen after any key.
#include "lib/keyboard/keyboard.h"
#include "lib/screen/screen.h"
#include "sheets.h"

int16_t CmdShowErrorMessage(int32_t ErrorMessage) {
  CmdShowCommand(ErrorMessage);
  CmdSetSection(1);
  CmdSetQuestion(1);
  CmdShowAnswer(1);
  KbdClear();
  ScnCurOn();
  CmdGetKey();
  ScnCurOff();
  return -1;
}
