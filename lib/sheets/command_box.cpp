// The command box, and showing a sheet in it by designator.
#include "internal.h"
#include "lib/keyboard/keyboard.h"
#include "lib/keyboard/macros.h"
#include "lib/screen/screen.h"
#include "lib/textlib/textlib.h"
#include "lib/windows/windows.h"

namespace {

constexpr int16_t kBlack = 1;
constexpr int16_t kBlue = 2;
constexpr int16_t kWhite = 8;
constexpr int16_t kBrightWhite = 16;

void Colours(int16_t background, int16_t foreground) {
  if (ScnIsBWMonitor()) {
    ScnRevOff();
    return;
  }
  ScnBackground(background);
  ScnForeground(foreground);
}

}  // namespace

void CmdDrawCommandBox() {
  ScnCurOff();
  if (KbdStyleChngPending()) KbdChngStyle();
  WndOpen(CommandBox.BeginRow, CommandBox.BeginColumn, CommandBox.EndRow, CommandBox.EndColumn,
          &dialogWindow);
  Colours(kWhite, kBlack);
  ScnClrBox(CommandBox.BeginRow, CommandBox.BeginColumn, CommandBox.EndRow, CommandBox.EndColumn);
  LowestRow = 0;
}

void CmdRmvCommandBox() {
  ScnCurOff();
  WndClose(dialogWindow);
  Colours(kBlue, kBrightWhite);
  ScnCurOn();
}

int16_t CmdShowCommand(int32_t SheetSelector) {
  ScnCurOff();
  int16_t result = -1;
  if (SheetLib != -1) {
    TxtFree(Sheet.SheetString);
    Sheet.SheetString = nullptr;
    unsigned char* sheetString = TxtSave(SheetLib, SheetSelector);
    if (sheetString != nullptr) {
      sheet::CmdSetCommand(sheetString);
      result = 1;
    }
  }
  if (!ExpertUser) KbdClear();
  HotKeyHit = FALSE;
  return result;
}
