// Keyboard macros: the list of records, defining and deleting them, starting a replay, the names,
// and the command style after a replay.
#include "macro_state.h"
#include "runtime/runtime.h"

namespace kbd {

namespace {

unsigned char Folded(unsigned char c) {
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

}  // namespace

bool SameName(const unsigned char* a, const unsigned char* b) {
  for (;; ++a, ++b) {
    if (Folded(*a) != Folded(*b)) return false;
    if (*a == 0) return true;
  }
}

void* AllocSpace(int16_t Elements, int16_t Size) {
  if (Elements <= 0 || Size <= 0) return nullptr;
  return rt::Allocate(static_cast<size_t>(Elements) * static_cast<size_t>(Size));
}

void FreeSpace(void* Space) {
  if (Space != nullptr) rt::Free(Space);
}

KeyRecord* FindRecord(const unsigned char* RecordName) {
  for (KeyRecord* r = RecordList; r != nullptr; r = r->KrNextKeyRecord) {
    if (r->KrName != nullptr && SameName(r->KrName, RecordName)) return r;
  }
  return nullptr;
}

void EndReplay() {
  if (Replay == nullptr) return;
  CmdSetCommandKey(OldCommandKey);
  if (CmdGetCmdStyle() == Replay->KrStyle) StyleChngPending = TRUE;
  Replay = nullptr;
  ReplayIndex = 0;
}

void BeginReplay(const unsigned char* RecordName) {
  // A replay begun while another runs replaces it; the command key of before comes back first.
  EndReplay();
  OldCommandKey = CmdGetCommandKey();
  KeyRecord* record = FindRecord(RecordName);
  // A macro without keys has nothing to replay, and the one being recorded is still growing.
  if (record != nullptr && (record->KrKeyCount <= 0 || record == Record)) record = nullptr;
  Replay = record;
  ReplayIndex = 0;
}

void DeleteRecord(KeyRecord* OldRecord) {
  if (OldRecord == nullptr) return;
  KeyRecord** link = &RecordList;
  while (*link != nullptr && *link != OldRecord) link = &(*link)->KrNextKeyRecord;
  if (*link == nullptr) return;
  // Nothing may go on pointing at a freed record.
  if (OldRecord == Replay) EndReplay();
  if (OldRecord == Record) EndRecording();
  *link = OldRecord->KrNextKeyRecord;
  FreeSpace(OldRecord->KrName);
  FreeSpace(OldRecord->KrKeys);
  FreeSpace(OldRecord);
  if (RecordList == nullptr) memset(MacroKeys, 0, sizeof MacroKeys);
}

void KbdNewRecord(unsigned char* RecordName, int16_t RecStyle, KeyRecord** NewRecord) {
  *NewRecord = nullptr;
  KeyRecord* record = FindRecord(RecordName);
  if (record == nullptr) {
    record = static_cast<KeyRecord*>(AllocSpace(1, sizeof(KeyRecord)));
    if (record == nullptr) return;
    KeyRecord** link = &RecordList;
    while (*link != nullptr) link = &(*link)->KrNextKeyRecord;
    *link = record;
  } else {
    // Redefining a macro ends its replay or recording first.
    if (record == Replay) EndReplay();
    if (record == Record) EndRecording();
  }
  // The copy is made before the old name goes, in case the caller passed that very name.
  auto* name = reinterpret_cast<unsigned char*>(
      rt::DuplicateString(reinterpret_cast<const char*>(RecordName)));
  if (name == nullptr) {
    DeleteRecord(record);
    return;
  }
  FreeSpace(record->KrName);
  FreeSpace(record->KrKeys);
  record->KrName = name;
  MarkKeysNamed(name);
  record->KrKeys = nullptr;
  record->KrKeyCount = 0;
  record->KrStyle = RecStyle;
  *NewRecord = record;
}

void AddKey(KeyRecord* NewRecord, int16_t Key) {
  if (NewRecord == nullptr || NewRecord->KrKeyCount >= kMaxRecordedKeys) return;
  const int16_t count = NewRecord->KrKeyCount;
  auto* keys = static_cast<int16_t*>(AllocSpace(static_cast<int16_t>(count + 1), sizeof(int16_t)));
  if (keys == nullptr) return;
  if (count > 0) memcpy(keys, NewRecord->KrKeys, static_cast<size_t>(count) * sizeof(int16_t));
  keys[count] = Key;
  FreeSpace(NewRecord->KrKeys);
  NewRecord->KrKeys = keys;
  NewRecord->KrKeyCount = static_cast<int16_t>(count + 1);
}

}  // namespace kbd

using namespace kbd;

void KbdPreRecord(unsigned char* RecordName, int16_t RecStyle, int16_t* Keys, int16_t KeyCount) {
  KeyRecord* record = nullptr;
  KbdNewRecord(RecordName, RecStyle, &record);
  if (record == nullptr) return;
  auto* keys = static_cast<int16_t*>(AllocSpace(KeyCount, sizeof(int16_t)));
  if (keys == nullptr) {
    DeleteRecord(record);
    return;
  }
  memcpy(keys, Keys, static_cast<size_t>(KeyCount) * sizeof(int16_t));
  record->KrKeys = keys;
  record->KrKeyCount = KeyCount;
}

void KbdDeleteRecord(unsigned char* RecordName) {
  KeyRecord* record = FindRecord(RecordName);
  if (record == nullptr) return;
  DeleteRecord(record);
  RecordedSomething = TRUE;
}

BOOLEAN KbdRecordChanged() {
  return RecordedSomething;
}

void KbdReplay(unsigned char* RecordName) {
  // The application's replay begins a chain of its own, as a key from the keyboard does.
  ChainedReplays = 0;
  BeginReplay(RecordName);
}

void KbdGetStyle(unsigned char* RecordName, int16_t* RecStyle) {
  OldStyle = CmdGetCmdStyle();
  // A query: the replay under way is left as it is.
  const KeyRecord* record = FindRecord(RecordName);
  *RecStyle = record != nullptr ? record->KrStyle : kNoviceStyle;
}

void KbdGetNames(STRINGLIST* ListStart) {
  if (NameList != nullptr) KbdFreeNames();
  if (RecordList != nullptr) {
    NameList = StrLstMake();
    // StrLstAdd leaves the list as it was when memory runs out; a list short of a name is not
    // handed out.
    sl_List* last = NameList;
    for (KeyRecord* r = RecordList; r != nullptr && NameList != nullptr; r = r->KrNextKeyRecord) {
      StrLstAdd(NameList, r->KrName);
      sl_List* added =
          r == RecordList ? (last->sl_String != nullptr ? last : nullptr) : last->sl_NextString;
      if (added == nullptr) {
        KbdFreeNames();
      } else {
        last = added;
      }
    }
  }
  *ListStart = NameList;
}

void KbdFreeNames() {
  if (NameList != nullptr) StrLstFree(NameList);
  NameList = nullptr;
}

BOOLEAN KbdStyleChngPending() {
  return StyleChngPending;
}

void KbdChngStyle() {
  CmdSetCmdStyle(OldStyle);
  StyleChngPending = FALSE;
}
