// An error sheet: shown with its first answer marked, and left on the screen after any key.
#include "lib/keyboard/keyboard.h"
#include "lib/mouse/mouse.h"
#include "lib/screen/screen.h"
#include "sheets.h"

int16_t CmdShowErrorMessage(int32_t ErrorMessage) {
  CmdShowCommand(ErrorMessage);
  CmdSetSection(1);
  CmdSetQuestion(1);
  CmdShowAnswer(1);
  KbdClear();
  ScnCurOn();
  // Any key or press; the release of the click that led here, or a drag, is not one.
  while (CmdGetKey() == kMouseKey && MouEvent().kind != MouseKind::kPress) {
  }
  ScnCurOff();
  return -1;
}
