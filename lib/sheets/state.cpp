// The sheet library's state (lib/sheets/sheets.h), the question the accessors work on, and the
// user style.
#include "internal.h"

namespace sheet {

State state;

StructQuestion& Question() {
  return Sheet.Section[CurrentSection].Question[CurrentQuestion];
}

}  // namespace sheet

void CmdSetUserStyle(int16_t Style) {
  kbd::FollowStyle(Style, ExpertUser);
}
