// The command key and the library-wide command style.
#include "lib/menus/menus.h"
#include "lib/sheets/sheets.h"
#include "macros.h"

namespace {

int16_t CmdStyle = 0;
int16_t CommandKey = 0;

}  // namespace

void CmdSetCommandKey(int16_t NewCommandKey) {
  CommandKey = NewCommandKey;
}

int16_t CmdGetCommandKey() {
  return CommandKey;
}

void CmdSetCmdStyle(int16_t NewStyle) {
  CmdStyle = NewStyle;
  CmdSetUserStyle(NewStyle);
  MenuSetUserStyle(NewStyle);
}

int16_t CmdGetCmdStyle() {
  return CmdStyle;
}
