// The command key and the library-wide command style.
#include "macros.h"

int16_t menuExpertUser = 0;
BOOLEAN ExpertUser = FALSE;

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
  kbd::FollowStyle(NewStyle, ExpertUser);
  kbd::FollowStyle(NewStyle, menuExpertUser);
}

int16_t CmdGetCmdStyle() {
  return CmdStyle;
}
