// Recording a macro: the dialogue Alt = opens, the start and the end of a recording and the
// status-line message shown while it lasts.
#include "keyboard.h"
#include "lib/screen/screen.h"
#include "macro_state.h"
#include "runtime/text.h"

namespace {

constexpr char kDefineMessage[] = "Press the key you want to define";
constexpr unsigned char kEndMessage[] = "To end macro press";

// Appends `text` to the message of `length` characters; nothing goes past its last byte.
size_t Append(size_t length, const unsigned char* text) {
  constexpr size_t kRoom = sizeof kbd::StopRecordingMessage - 1;
  while (*text != 0 && length < kRoom) kbd::StopRecordingMessage[length++] = *text++;
  kbd::StopRecordingMessage[length] = 0;
  return length;
}

}  // namespace

namespace kbd {

void EndRecording() {
  if (Record == nullptr) return;
  Record = nullptr;
  ScnRemoveStatusLine(reinterpret_cast<const char*>(StopRecordingMessage));
}

}  // namespace kbd

using namespace kbd;

void StartRecordingMacro() {
  ScnShowStatus(kDefineMessage);
  int16_t key = _KbdGetC();
  while (key == kKeyAltEquals) key = _KbdGetC();
  ScnRemoveStatusLine(kDefineMessage);
  if (key == kKeyAltMinus) {
    _KbdGetC();
    return;
  }
  unsigned char name[50];
  KbdMapKey(key, name);
  // KbdRecord takes the message as a plain pointer and only reads it.
  KbdRecord(name, kKeyAltMinus, CmdGetCmdStyle(), const_cast<unsigned char*>(kEndMessage));
}

void KbdRecord(unsigned char* RecordName, int16_t EndKey, int16_t RecStyle,
               unsigned char* EndMessage) {
  RecordedSomething = TRUE;
  // One recording at a time: the one under way ends first, its message with it.
  KbdStopRecording();
  KeyRecord* record = nullptr;
  KbdNewRecord(RecordName, RecStyle, &record);
  if (record == nullptr) return;
  EndRecordKey = EndKey;
  Record = record;
  unsigned char endName[15];
  KbdMapKey(EndKey, endName);
  static const unsigned char kBlank[] = " ";
  size_t length = Append(0, EndMessage);
  length = Append(length, kBlank);
  Append(length, endName);
  ScnShowStatus(reinterpret_cast<const char*>(StopRecordingMessage));
}

void KbdStopRecording() {
  KeyRecord* record = Record;
  if (record == nullptr) return;
  EndRecording();
  // An empty recording leaves no macro, not even one that had this name before.
  if (record->KrKeyCount == 0) DeleteRecord(record);
}
