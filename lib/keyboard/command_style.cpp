// The command key and the library-wide command style.
#include "macros.h"

void CmdSetCommandKey(int16_t NewCommandKey) {
  kbd::state.CommandKey = NewCommandKey;
}

int16_t CmdGetCommandKey() {
  return kbd::state.CommandKey;
}

void CmdSetCmdStyle(int16_t NewStyle) {
  kbd::state.CmdStyle = NewStyle;
  kbd::FollowStyle(NewStyle, ExpertUser);
  kbd::FollowStyle(NewStyle, menuExpertUser);
}

int16_t CmdGetCmdStyle() {
  return kbd::state.CmdStyle;
}
