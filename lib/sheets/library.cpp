// Starting and stopping the sheet library on its text library, and placing the two boxes.
#include "lib/textlib/textlib.h"
#include "sheets.h"

int16_t CmdInitLibrary(unsigned char* LibraryName) {
  TxtStartUp();
  SheetLib = TxtOpen(reinterpret_cast<const char*>(LibraryName), "rb");
  if (SheetLib == -1) return -1;
  Sheet.SheetString = nullptr;
  HelpString = nullptr;
  LowestRow = 0;
  LowestHelpRow = 0;
  CurrentSection = 0;
  CurrentQuestion = 0;
  CurrentAnswer = 0;
  dialogWindow = 0;
  helpWindow = 0;
  HelpBoxShown = FALSE;
  SavedAnswer = FALSE;
  Backout = FALSE;
  ExpertUser = FALSE;
  Invisible = FALSE;
  HotKeyHit = FALSE;
  return 1;
}

void CmdTerm() {
  TxtShutDown();
}

void CmdSetBoxCorners(int16_t StartRow, int16_t StartColumn, int16_t EndRow, int16_t EndColumn,
                      int16_t HlpBegRow, int16_t HlpBegColumn, int16_t HlpEndRow,
                      int16_t HlpEndColumn) {
  HelpBox = {HlpBegRow, HlpBegColumn, HlpEndRow, HlpEndColumn};
  CommandBox = {StartRow, StartColumn, EndRow, EndColumn};
  LowestHelpRow = 0;
  HelpBoxShown = FALSE;
  LowestRow = 0;
}
