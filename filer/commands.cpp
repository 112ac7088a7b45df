#include "filer/commands.h"

#include "filer/asking.h"
#include "filer/command_parts.h"
#include "filer/entries.h"
#include "filer/panel.h"
#include "filer_texts.h"
#include "lib/keyboard/key_codes.h"
#include "lib/tui.h"
#include "runtime/text.h"

namespace filer {

namespace {

namespace texts = filer_texts;

constexpr size_t kFieldSize = 41;

using keycode::kAltA;
using keycode::kAltC;
using keycode::kAltD;
using keycode::kAltE;
using keycode::kAltM;
using keycode::kAltN;
using keycode::kAltP;
using keycode::kAltR;
using keycode::kAltX;
using keycode::kEscape;
using keycode::kF1;
using keycode::kF3;
using keycode::kF5;
using keycode::kF6;
using keycode::kF7;
using keycode::kF8;
constexpr int16_t kNoHotKey = -1;

struct Option {
  const char* text;
  int16_t hotKey;
  Command command;
};

struct MenuText {
  const char* title;
  Option options[7];
  int16_t count;
};

constexpr MenuText kMenus[] = {
    {"File",
     {{"View        F3", kF3, Command::kView},
      {"Copy        F5", kF5, Command::kCopy},
      {"Rename/move F6", kF6, Command::kMove},
      {"Delete      F8", kF8, Command::kDelete},
      {"------", kNoHotKey, Command::kNone},
      // Esc as a hot key is the way from the bar back to the list: the bar itself only ends
      // with a choice. In a sheet it backs out of the whole sheet, as the sheet's own Esc does.
      {"Back       Esc", kEscape, Command::kNone},
      {"Exit     Alt-X", kAltX, Command::kExit}},
     7},
    {"Directory",
     {{"Make      F7", kF7, Command::kMake},
      {"Remove Alt-R", kAltR, Command::kRemove},
      {"Change Alt-C", kAltC, Command::kChange},
      {"Parent Alt-P", kAltP, Command::kParent},
      {"Drive  Alt-D", kAltD, Command::kDrive}},
     5},
    {"Options",
     {{"Novice Alt-N", kAltN, Command::kNovice},
      {"Expert Alt-E", kAltE, Command::kExpert},
      {"Macros Alt-M", kAltM, Command::kMacros}},
     3},
    {"Help", {{"Keys      F1", kF1, Command::kKeys}, {"About  Alt-A", kAltA, Command::kAbout}}, 2},
};
constexpr int16_t kMenuCount = sizeof kMenus / sizeof kMenus[0];

void MacrosCommand() {
  STRINGLIST names = nullptr;
  KbdGetNames(&names);
  if (names == nullptr) return Error(texts::ErrorNoMacros);
  if (!Show(texts::MacrosSheet)) return KbdFreeNames();
  HelpFor(1, 1, texts::MacrosListHelp);
  HelpFor(2, 1, texts::MacrosStartHelp);
  Select(1, 1);
  CmdSetList(names);
  CmdAskSheet();
  char name[kFieldSize];
  name[0] = '\0';
  if (Confirmed(2)) {
    Select(1, 1);
    const unsigned char* chosen = CmdGetString();
    if (chosen != nullptr) {
      strncpy(name, reinterpret_cast<const char*>(chosen), sizeof name - 1);
      name[sizeof name - 1] = '\0';
    }
  }
  KbdFreeNames();
  if (name[0] != '\0') KbdDeleteRecord(U(name));
}

}  // namespace

bool BuildMenus() {
  BOOLEAN ok = FALSE;
  MenuInit(&ok);
  for (const MenuText& menu : kMenus) {
    MenuSpecifier index = 0;
    MenuCreate(U(menu.title), &index, &ok);
    if (!ok) return false;
    for (int16_t o = 0; o < menu.count; ++o) {
      MenuOption(index, U(menu.options[o].text), menu.options[o].hotKey, &ok);
      if (!ok) return false;
    }
  }
  return true;
}

Command CommandOf(int16_t menu, int16_t option) {
  if (menu < 1 || menu > kMenuCount || option < 1 || option > kMenus[menu - 1].count) {
    return Command::kNone;
  }
  return kMenus[menu - 1].options[option - 1].command;
}

bool ChangesList(Command command) {
  switch (command) {
    case Command::kNone:
    case Command::kView:
    case Command::kNovice:
    case Command::kExpert:
    case Command::kMacros:
    case Command::kKeys:
    case Command::kAbout:
    case Command::kExit:
      return false;
    default:
      return true;
  }
}

void Run(Command command, char* follow) {
  Entry current{};
  const bool onEntry = Current() >= 0;
  if (onEntry) EntryAt(Current(), &current);
  const bool onFile = onEntry && (current.attribute & kDirectory) == 0;
  switch (command) {
    case Command::kOpen:
      return OpenFolder(current.name, follow);
    case Command::kView:
      if (!onFile) return Error(texts::ErrorNoFile);
      return ViewFile(current.name);
    case Command::kCopy:
      if (!onEntry) return Error(texts::ErrorNoFile);
      return CopyCommand(current);
    case Command::kMove:
      if (!onEntry) return Error(texts::ErrorNoFile);
      return MoveCommand(current, follow);
    case Command::kDelete:
      if (!onEntry) return Error(texts::ErrorNoFile);
      return DeleteCommand(current);
    case Command::kMake:
      return MakeFolderCommand(follow);
    case Command::kRemove:
      return RemoveFolderCommand(current);
    case Command::kChange:
      return ChangeFolderCommand();
    case Command::kParent:
      return OpenFolder("..", follow);
    case Command::kDrive:
      return DriveCommand();
    case Command::kNovice:
      return CmdSetCmdStyle(kNoviceStyle);
    case Command::kExpert:
      return CmdSetCmdStyle(kExpertStyle);
    case Command::kMacros:
      return MacrosCommand();
    case Command::kKeys:
      CmdShowHelp(texts::KeysHelp);
      return;
    case Command::kAbout:
      CmdShowHelp(texts::AboutHelp);
      return;
    case Command::kExit:
    case Command::kNone:
      return;
  }
}

}  // namespace filer
