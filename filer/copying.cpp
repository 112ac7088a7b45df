// Copy, move and delete, on the entry under the pointer or on the marked files.
#include "filer/asking.h"
#include "filer/command_parts.h"
#include "filer/entries.h"
#include "filer/paths.h"
#include "filer_texts.h"
#include "lib/tui.h"
#include "runtime/runtime.h"
#include "runtime/text.h"

namespace filer {

namespace {

namespace texts = filer_texts;

constexpr size_t kFieldSize = 51;  // the longest text field and its NUL
constexpr char kTemporaryName[] = "FILERCPY.TMP";

enum class Outcome : uint8_t { kDone, kSkipped, kStopped };

// "3 marked files", or the name of the entry.
const char* Subject(const Entry& current, char* text) {
  const int16_t marked = MarkedCount();
  if (marked == 0) return current.name;
  char digits[8];
  int16_t at = 7;
  digits[at] = '\0';
  for (uint16_t value = static_cast<uint16_t>(marked); value != 0 || at == 7; value /= 10) {
    digits[--at] = static_cast<char>('0' + value % 10);
  }
  strcpy(text, digits + at);
  strcat(text, marked == 1 ? " marked entry" : " marked entries");
  return text;
}

bool IsParent(const Entry& entry) {
  return strcmp(entry.name, "..") == 0;
}

bool IsFile(const Entry& entry) {
  return (entry.attribute & kDirectory) == 0;
}

// The entries a command acts on: the marked ones, else the one under the pointer.
template <typename Visit>
void EachChosen(const Entry& current, Visit visit) {
  if (MarkedCount() == 0) {
    visit(current);
    return;
  }
  for (int16_t i = 0; i < Count(); ++i) {
    if (!IsMarked(i)) continue;
    Entry entry;
    EntryAt(i, &entry);
    if (!visit(entry)) return;
  }
}

enum class CopyResult : uint8_t { kDone, kDiskFull, kFailed };

// Copies in blocks into `temporary` with the source's date and time; the temporary file is
// removed again unless the copy is whole.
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
  uint16_t date = 0;
  uint16_t time = 0;
  if (result == CopyResult::kDone && rt::GetDateTime(in, &date, &time) == 0 &&
      rt::SetDateTime(out, date, time) != 0) {
    result = CopyResult::kDiskFull;  // what was buffered did not fit
  }
  rt::Close(in);
  if (rt::Close(out) != 0 && result == CopyResult::kDone) result = CopyResult::kDiskFull;
  if (result != CopyResult::kDone) DeleteOne(temporary);
  return result;
}

// One file to `target` in `folder`: only a whole copy takes the name, and only then does an
// older file of that name go, once the user said Yes to replacing it.
Outcome CopyOne(const char* source, const char* target, const char* folder) {
  if (strcmp(source, target) == 0) {
    Error(texts::ErrorSameFile);
    return Outcome::kStopped;
  }
  Entry found;
  if (!Exists(source, &found)) {
    Error(texts::ErrorGone);
    return Outcome::kStopped;
  }
  Entry existing;
  const bool replacing = Exists(target, &existing);
  if (replacing && (existing.attribute & kDirectory) != 0) {
    Error(texts::ErrorNameTaken);
    return Outcome::kStopped;
  }
  if (replacing && (existing.attribute & kReadOnly) != 0) {
    Error(texts::ErrorReadOnly);
    return Outcome::kStopped;
  }
  if (replacing && !AskYes(texts::ReplaceSheet, target, texts::ReplaceHelp)) {
    return CmdBackout() ? Outcome::kStopped : Outcome::kSkipped;
  }
  char temporary[kPathSize];
  strcpy(temporary, folder);
  Join(temporary, kTemporaryName);
  switch (CopyBytes(source, temporary)) {
    case CopyResult::kDiskFull:
      Error(texts::ErrorDiskFull);
      return Outcome::kStopped;
    case CopyResult::kFailed:
      Error(texts::ErrorCopyFailed);
      return Outcome::kStopped;
    case CopyResult::kDone:
      break;
  }
  if (replacing) DeleteOne(target);
  if (Rename(temporary, target) != 0) {
    DeleteOne(temporary);
    Error(texts::ErrorCopyFailed);
    return Outcome::kStopped;
  }
  return Outcome::kDone;
}

bool TargetError(Target target) {
  switch (target) {
    case Target::kFolder:
    case Target::kNamed:
      return false;
    case Target::kNoDrive:
      Error(texts::ErrorNoDrive);
      return true;
    case Target::kNoFolder:
      Error(texts::ErrorNoDirectory);
      return true;
    case Target::kBadName:
      Error(texts::ErrorBadName);
      return true;
  }
  return true;
}

// Asks a sheet of one field and Start | Cancel; false when it was not confirmed or left empty.
bool AskTarget(int32_t sheet, const char* subject, int32_t fieldHelp, int32_t startHelp,
               char* typed) {
  if (!Show(sheet, subject)) return false;
  HelpFor(1, 1, fieldHelp);
  HelpFor(2, 1, startHelp);
  EmptyField(1, 1);
  CmdAskSheet();
  if (!Confirmed(2)) return false;
  FieldText(1, 1, typed, kFieldSize);
  return typed[0] != '\0';
}

}  // namespace

void CopyCommand(const Entry& current) {
  int16_t files = 0;
  EachChosen(current, [&files](const Entry& entry) {
    if (IsFile(entry)) ++files;
    return true;
  });
  if (files == 0) return Error(texts::ErrorNoFile);
  char subject[24];
  char typed[kFieldSize];
  if (!AskTarget(texts::CopySheet, Subject(current, subject), texts::CopyTargetHelp,
                 texts::CopyStartHelp, typed)) {
    return;
  }
  const bool single = files == 1;
  EachChosen(current, [&](const Entry& entry) {
    if (!IsFile(entry)) return true;
    char target[kPathSize];
    char folder[kPathSize];
    if (TargetError(Resolve(typed, entry.name, single, target, folder))) return false;
    char source[kPathSize];
    InCurrent(entry.name, source);
    return CopyOne(source, target, folder) != Outcome::kStopped;
  });
}

void MoveCommand(const Entry& current, char* follow) {
  if (IsParent(current)) return Error(texts::ErrorNoFile);
  char typed[kFieldSize];
  if (!AskTarget(texts::MoveSheet, current.name, texts::MoveTargetHelp, texts::MoveStartHelp,
                 typed)) {
    return;
  }
  char target[kPathSize];
  char folder[kPathSize];
  if (TargetError(Resolve(typed, current.name, true, target, folder))) return;
  char source[kPathSize];
  InCurrent(current.name, source);
  if (strcmp(source, target) == 0) return;
  Entry found;
  if (!Exists(source, &found)) return Error(texts::ErrorGone);
  if (Exists(target, &found)) return Error(texts::ErrorNameTaken);
  const bool folderMoved = !IsFile(current);
  const size_t sourceLength = strlen(source);
  if (folderMoved && strncmp(target, source, sourceLength) == 0 && target[sourceLength] == '\\') {
    return Error(texts::ErrorIntoItself);
  }
  if (target[0] == source[0]) {
    if (Rename(source, target) != 0) return Error(texts::ErrorFailed);
  } else {
    // Another drive: a copy, then the source goes once the copy is whole.
    if (folderMoved) return Error(texts::ErrorFolderDrive);
    if (CopyOne(source, target, folder) != Outcome::kDone) return;
    if ((current.attribute & kReadOnly) != 0 || !DeleteOne(source)) {
      return Error(texts::ErrorReadOnly);
    }
  }
  char here[kPathSize];
  GetDirectory(U(here));
  if (strcmp(here, folder) == 0) strcpy(follow, strrchr(target, '\\') + 1);
}

void DeleteCommand(const Entry& current) {
  if (MarkedCount() == 0) {
    if (IsParent(current)) return Error(texts::ErrorNoFile);
    if (!IsFile(current)) return RemoveFolderCommand(current);
  }
  char subject[24];
  if (!AskYes(texts::DeleteSheet, Subject(current, subject), texts::DeleteHelp)) return;
  bool gone = false;
  bool readOnly = false;
  bool refused = false;
  EachChosen(current, [&](const Entry& entry) {
    char path[kPathSize];
    InCurrent(entry.name, path);
    if (!IsFile(entry)) {
      refused = refused || !IsEmptyFolder(path) || RemoveFolder(path) != 0;
      return true;
    }
    uint8_t attributes = 0;
    if (!Attributes(path, &attributes)) {
      gone = true;
    } else if ((attributes & kReadOnly) != 0) {
      readOnly = true;
    } else if (!DeleteOne(path)) {
      refused = true;
    }
    return true;
  });
  if (MarkedCount() > 0) {
    if (gone || readOnly || refused) Error(texts::ErrorSomeKept);
  } else if (readOnly) {
    Error(texts::ErrorReadOnly);
  } else if (gone) {
    Error(texts::ErrorGone);
  } else if (refused) {
    Error(texts::ErrorFailed);
  }
}

}  // namespace filer
