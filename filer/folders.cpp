// The folder commands: into a folder and up, make and remove one, change the directory and
// the drive.
#include "filer/asking.h"
#include "filer/command_parts.h"
#include "filer/entries.h"
#include "filer/paths.h"
#include "filer_texts.h"
#include "lib/tui.h"
#include "runtime/text.h"

namespace filer {

namespace {

namespace texts = filer_texts;

constexpr size_t kFieldSize = 51;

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

}  // namespace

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

void MakeFolderCommand(char* follow) {
  if (!Show(texts::MakeSheet)) return;
  HelpFor(1, 1, texts::MakeNameHelp);
  HelpFor(2, 1, texts::MakeStartHelp);
  EmptyField(1, 1);
  CmdAskSheet();
  if (!Confirmed(2)) return;
  char name[kFieldSize];
  FieldText(1, 1, name, sizeof name);
  if (name[0] == '\0') return;
  // A name alone is made here; a path is DOS's to judge.
  const bool here = strchr(name, '\\') == nullptr && strchr(name, ':') == nullptr;
  if (here && !IsFileName(name)) return Error(texts::ErrorBadName);
  Entry found;
  if (Exists(name, &found)) return Error(texts::ErrorNameTaken);
  switch (MakeFolder(name)) {
    case 0:
      if (here) strcpy(follow, name);
      return;
    case 3:
      return Error(texts::ErrorNoDirectory);
    default:
      return Error(texts::ErrorFailed);
  }
}

void RemoveFolderCommand(const Entry& current) {
  if (strcmp(current.name, "..") == 0 || (current.attribute & kDirectory) == 0) {
    return Error(texts::ErrorNoFolder);
  }
  if (!AskYes(texts::RemoveSheet, current.name, texts::RemoveHelp)) return;
  char path[kPathSize];
  InCurrent(current.name, path);
  Entry found;
  if (!Exists(path, &found)) return Error(texts::ErrorGone);
  if (!IsEmptyFolder(path)) return Error(texts::ErrorNotEmpty);
  if (RemoveFolder(path) != 0) Error(texts::ErrorFailed);
}

void ChangeFolderCommand() {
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

}  // namespace filer
