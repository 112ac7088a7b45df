#include "filer/commands.h"

#include "filer/dos_services.h"
#include "filer/entries.h"
#include "filer/listing.h"
#include "filer/panel.h"
#include "filer_texts.h"
#include "lib/tui.h"
#include "runtime/runtime.h"
#include "runtime/text.h"

namespace filer {

namespace {

namespace texts = filer_texts;

constexpr size_t kPathSize = 100;
constexpr size_t kFieldSize = 41;  // the longest text field and its NUL
constexpr char kTemporaryName[] = "FILERCPY.TMP";

using keycode::kAltA;
using keycode::kAltD;
using keycode::kAltE;
using keycode::kAltM;
using keycode::kAltN;
using keycode::kAltP;
using keycode::kAltX;
using keycode::kEscape;
using keycode::kF1;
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
  Option options[6];
  int16_t count;
};

constexpr MenuText kMenus[] = {
    {"File",
     {{"Copy      F5", kF5, Command::kCopy},
      {"Rename    F6", kF6, Command::kRename},
      {"Delete    F8", kF8, Command::kDelete},
      {"------", kNoHotKey, Command::kNone},
      // Esc as a hot key is the way from the bar back to the list: the bar itself only ends
      // with a choice. In a sheet it backs out of the whole sheet, as the sheet's own Esc does.
      {"Back     Esc", kEscape, Command::kNone},
      {"Exit   Alt-X", kAltX, Command::kExit}},
     6},
    {"Directory",
     {{"Change    F7", kF7, Command::kChange},
      {"Parent Alt-P", kAltP, Command::kParent},
      {"Drive  Alt-D", kAltD, Command::kDrive}},
     3},
    {"Options",
     {{"Novice Alt-N", kAltN, Command::kNovice},
      {"Expert Alt-E", kAltE, Command::kExpert},
      {"Macros Alt-M", kAltM, Command::kMacros}},
     3},
    {"Help", {{"Keys      F1", kF1, Command::kKeys}, {"About  Alt-A", kAltA, Command::kAbout}}, 2},
};
constexpr int16_t kMenuCount = sizeof kMenus / sizeof kMenus[0];

unsigned char* U(const char* text) {
  return reinterpret_cast<unsigned char*>(const_cast<char*>(text));
}

bool Show(int32_t sheet) {
  return CmdShowCommand(sheet) == 1;
}

void Error(int32_t sheet) {
  CmdShowErrorMessage(sheet);
}

void Select(int16_t section, int16_t question) {
  CmdSetSection(section);
  CmdSetQuestion(question);
}

// The same help for every answer of a question.
void HelpFor(int16_t section, int16_t question, int32_t help) {
  Select(section, question);
  for (int16_t slot = 1; slot <= CmdMaxAnswer(); ++slot) CmdSetHelp(slot, help);
}

int16_t AnswerOf(int16_t section, int16_t question) {
  Select(section, question);
  return CmdGetAnswer();
}

// An empty field, so that typing inserts rather than overwrites the sheet's blanks.
void EmptyField(int16_t section, int16_t question) {
  Select(section, question);
  CmdSetAnswer(1);
  CmdSetString(U(""));
}

// A text field's text without the blanks around it, upper case as DOS names are.
void FieldText(int16_t section, int16_t question, char* out, size_t size) {
  Select(section, question);
  CmdSetAnswer(1);
  const unsigned char* text = CmdGetString();
  size_t length = 0;
  if (text != nullptr) {
    while (*text == ' ') ++text;
    while (text[length] != '\0' && length + 1 < size) {
      const unsigned char c = text[length];
      out[length] = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
      ++length;
    }
  }
  while (length > 0 && out[length - 1] == ' ') --length;
  out[length] = '\0';
}

// The sheet ended with its first answer of the last question (Start, Rename, ...): not backed
// out of, not cancelled.
bool Confirmed(int16_t lastSection) {
  return !CmdBackout() && AnswerOf(lastSection, 1) == 1;
}

void Join(char* path, const char* part) {
  const size_t length = strlen(path);
  if (length > 0 && path[length - 1] != '\\' && path[length - 1] != ':') strcat(path, "\\");
  strcat(path, part);
}

bool Exists(const char* path, Entry* entry) {
  return FindFirst(path, kHidden | kSystem | kDirectory, entry);
}

// An 8.3 name of letters, digits and the characters DOS allows, without a path.
bool IsFileName(const char* name) {
  constexpr char kAllowed[] = "!#$%&'()-@^_`{}~";
  size_t base = 0;
  size_t extension = 0;
  bool dot = false;
  for (const char* at = name; *at != '\0'; ++at) {
    const char c = *at;
    if (c == '.') {
      if (dot || base == 0) return false;
      dot = true;
      continue;
    }
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    static_cast<unsigned char>(c) >= 128 || strchr(kAllowed, c) != nullptr;
    if (!ok) return false;
    if (dot) {
      if (++extension > 3) return false;
    } else if (++base > 8) {
      return false;
    }
  }
  return base > 0;
}

enum class CopyResult { kDone, kDiskFull, kFailed };

// Copies in blocks into `temporary`, which is removed again unless the copy is whole.
CopyResult CopyBytes(const char* source, const char* temporary) {
  static uint8_t block[1024];
  rt::Stream* in = rt::Open(source, "rb");
  if (in == nullptr) return CopyResult::kFailed;
  rt::Stream* out = rt::Open(temporary, "wb");
  if (out == nullptr) {
    rt::Close(in);
    return CopyResult::kFailed;
  }
  CopyResult result = CopyResult::kDone;
  for (;;) {
    const size_t got = rt::Read(block, 1, sizeof block, in);
    if (got > 0 && rt::Write(block, 1, got, out) != got) {
      result = CopyResult::kDiskFull;
      break;
    }
    if (got < sizeof block) break;
  }
  rt::Close(in);
  if (rt::Close(out) != 0 && result == CopyResult::kDone) result = CopyResult::kDiskFull;
  if (result != CopyResult::kDone) DeleteOne(temporary);
  return result;
}

void CopyFile(const char* file) {
  if (!Show(texts::CopySheet)) return;
  HelpFor(1, 1, texts::CopyDriveHelp);
  HelpFor(2, 1, texts::CopyDirectoryHelp);
  HelpFor(3, 1, texts::CopyStartHelp);
  const uint8_t drive = CurrentDrive();
  if (drive < 3) {
    Select(1, 1);
    CmdSetAnswer(static_cast<int16_t>(drive + 1));
  }
  EmptyField(2, 1);
  CmdAskSheet();
  if (!Confirmed(3)) return;

  char directory[kFieldSize];
  FieldText(2, 1, directory, sizeof directory);
  char target[kPathSize] = {static_cast<char>('A' + AnswerOf(1, 1) - 1), ':', '\0'};
  // The target directory in full: the drive's current one, or the one typed, from its root or
  // from the current one.
  unsigned char home[kPathSize];
  GetDrivesHomeDirectory(U(target), home);
  if (home[0] == '\0') return Error(texts::ErrorNoDrive);
  char folder[kPathSize];
  if (directory[0] == '\\') {
    strcpy(folder, target);
    strcat(folder, directory);
  } else {
    strcpy(folder, reinterpret_cast<char*>(home));
    if (directory[0] != '\0') Join(folder, directory);
  }
  size_t folderLength = strlen(folder);
  if (folderLength > 3 && folder[folderLength - 1] == '\\') folder[--folderLength] = '\0';
  if (folderLength > 3) {
    uint8_t attributes = 0;
    if (!Attributes(folder, &attributes) || (attributes & kDirectory) == 0) {
      return Error(texts::ErrorNoDirectory);
    }
  }
  strcpy(target, folder);
  Join(target, file);
  char source[kPathSize];
  GetDirectory(U(source));
  Join(source, file);
  if (strcmp(source, target) == 0) return Error(texts::ErrorSameFile);

  Entry existing;
  const bool replacing = Exists(target, &existing);
  if (replacing && (existing.attribute & kDirectory) != 0) return Error(texts::ErrorNameTaken);
  if (replacing && (existing.attribute & kReadOnly) != 0) return Error(texts::ErrorReadOnly);
  char temporary[kPathSize];
  strcpy(temporary, folder);
  Join(temporary, kTemporaryName);
  switch (CopyBytes(source, temporary)) {
    case CopyResult::kDiskFull:
      return Error(texts::ErrorDiskFull);
    case CopyResult::kFailed:
      return Error(texts::ErrorCopyFailed);
    case CopyResult::kDone:
      break;
  }
  // Only a whole copy takes the name, and only then does an older file of that name go.
  if (replacing) DeleteOne(target);
  if (RenFile(U(temporary), U(target)) != 0) {
    DeleteOne(temporary);
    Error(texts::ErrorCopyFailed);
  }
}

void RenameFile(const char* file, char* follow) {
  if (!Show(texts::RenameSheet)) return;
  HelpFor(1, 1, texts::RenameNameHelp);
  HelpFor(2, 1, texts::RenameStartHelp);
  EmptyField(1, 1);
  CmdAskSheet();
  if (!Confirmed(2)) return;
  char name[kFieldSize];
  FieldText(1, 1, name, sizeof name);
  if (!IsFileName(name)) return Error(texts::ErrorBadName);
  if (strcmp(name, file) == 0) return;
  Entry existing;
  if (Exists(name, &existing)) return Error(texts::ErrorNameTaken);
  if (RenFile(U(file), U(name)) != 0) return Error(texts::ErrorFailed);
  strcpy(follow, name);
}

void DeleteFile(const char* file) {
  if (!Show(texts::DeleteSheet)) return;
  HelpFor(1, 1, texts::DeleteHelp);
  // No is where the pointer starts: Enter alone deletes nothing.
  Select(1, 1);
  CmdSetAnswer(2);
  CmdAskSheet();
  if (!Confirmed(1)) return;
  uint8_t attributes = 0;
  if (Attributes(file, &attributes) && (attributes & kReadOnly) != 0) {
    return Error(texts::ErrorReadOnly);
  }
  if (!DeleteOne(file)) Error(texts::ErrorFailed);
}

// The folders of the list as the change sheet's answers: a string list on the heap, so only the
// first ones, each added at its end.
STRINGLIST FolderChoices() {
  constexpr int16_t kMaxChoices = 100;
  STRINGLIST list = StrLstMake();
  if (list == nullptr) return nullptr;
  for (int16_t i = 0; i < Count() && i < kMaxChoices && IsFolder(i); ++i) {
    Entry entry;
    EntryAt(i, &entry);
    StrLstAdd(list, U(entry.name));
  }
  return list;
}

bool ChangeTo(char* path) {
  if (path[0] != '\0' && path[1] == ':') {
    if (!SelectDrive(static_cast<uint8_t>(path[0] - 'A'))) return false;
    if (path[2] == '\0') return true;
  }
  return ChangeDirectory(U(path)) == 0;
}

void ChangeDirectoryCommand() {
  if (!Show(texts::ChangeSheet)) return;
  HelpFor(1, 1, texts::ChangeDirectoryHelp);
  HelpFor(2, 1, texts::ChangeListHelp);
  HelpFor(3, 1, texts::ChangeStartHelp);
  EmptyField(1, 1);
  STRINGLIST directories = FolderChoices();
  if (directories != nullptr) {
    Select(2, 1);
    CmdSetList(directories);
  }
  CmdAskSheet();
  char path[kFieldSize];
  path[0] = '\0';
  if (Confirmed(3)) {
    FieldText(1, 1, path, sizeof path);
    if (path[0] == '\0' && directories != nullptr) {
      Select(2, 1);
      const unsigned char* chosen = CmdGetString();
      if (chosen != nullptr) {
        strncpy(path, reinterpret_cast<const char*>(chosen), sizeof path - 1);
        path[sizeof path - 1] = '\0';
      }
    }
  }
  // The list is ours; the sheet forgets it at the next sheet, which comes before any look.
  StrLstFree(directories);
  if (path[0] == '\0') return;
  const uint8_t drive = CurrentDrive();
  if (!ChangeTo(path)) {
    SelectDrive(drive);
    Error(texts::ErrorNoDirectory);
  }
}

// Into a folder of the list, or up with ..: then the pointer goes on the folder left.
void OpenFolder(const char* name, char* follow) {
  char left[13] = "";
  if (strcmp(name, "..") == 0) {
    unsigned char directory[kPathSize];
    GetDirectory(directory);
    const char* last = strrchr(reinterpret_cast<char*>(directory), '\\');
    if (last != nullptr && strlen(last + 1) < sizeof left) strcpy(left, last + 1);
  }
  if (ChangeDirectory(U(name)) != 0) return Error(texts::ErrorNoDirectory);
  strcpy(follow, left);
}

void DriveCommand() {
  if (!Show(texts::DriveSheet)) return;
  HelpFor(1, 1, texts::DriveHelp);
  const uint8_t drive = CurrentDrive();
  Select(1, 1);
  if (drive < 4) CmdSetAnswer(static_cast<int16_t>(drive + 1));
  CmdAskSheet();
  if (CmdBackout()) return;
  if (!SelectDrive(static_cast<uint8_t>(AnswerOf(1, 1) - 1))) Error(texts::ErrorNoDrive);
}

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
  const bool needsFile =
      command == Command::kCopy || command == Command::kRename || command == Command::kDelete;
  Entry entry{};
  const bool onEntry = Current() >= 0;
  if (onEntry) EntryAt(Current(), &entry);
  const char* file = onEntry && (entry.attribute & kDirectory) == 0 ? entry.name : nullptr;
  if (needsFile && file == nullptr) return Error(texts::ErrorNoFile);
  switch (command) {
    case Command::kOpen:
      return OpenFolder(entry.name, follow);
    case Command::kCopy:
      return CopyFile(file);
    case Command::kRename:
      return RenameFile(file, follow);
    case Command::kDelete:
      return DeleteFile(file);
    case Command::kChange:
      return ChangeDirectoryCommand();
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
