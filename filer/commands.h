// FILER's menu bar and the commands behind its options, each a command sheet with help.
#pragma once

#include <stdint.h>

namespace filer {

enum class Command : uint8_t {
  kNone,
  kCopy,
  kRename,
  kDelete,
  kExit,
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
// Runs a command on `file` (a name in the current directory, or null when there is none).
void Run(Command command, const char* file);

}  // namespace filer
