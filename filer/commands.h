// FILER's menu bar and the commands behind its options, each a command sheet with help.
#pragma once

#include <stdint.h>

namespace filer {

enum class Command : uint8_t {
  kNone,
  kOpen,  // the folder under the pointer
  kView,
  kCopy,
  kMove,
  kDelete,
  kExit,
  kMake,
  kRemove,
  kChange,
  kParent,
  kDrive,
  kNovice,
  kExpert,
  kMacros,
  kKeys,
  kAbout,
};

// Makes the four menus; false when the library refused one (no memory).
bool BuildMenus();
// The command of a menu and option, both counted from 1.
Command CommandOf(int16_t menu, int16_t option);
// Runs a command on the entry under the pointer. `follow` is the name the pointer should be on
// when the list is made again; the command may change it (a new name, the folder left).
void Run(Command command, char* follow);
// Whether the command may have changed what the list shows.
bool ChangesList(Command command);

}  // namespace filer
