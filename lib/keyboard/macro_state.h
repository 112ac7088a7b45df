// The macro module's private operations and its part of the state by name, kept out of the
// public header. The unit tests include it to look at the module.
#pragma once

#include "macros.h"

namespace kbd {

// The macros' part of the state, by the names the module's files use.
inline constexpr KeyRecord*& RecordList = state.RecordList;
inline constexpr KeyRecord*& Record = state.Record;
inline constexpr int16_t& EndRecordKey = state.EndRecordKey;
inline constexpr KeyRecord*& Replay = state.Replay;
inline constexpr int16_t& ReplayIndex = state.ReplayIndex;
inline constexpr int16_t& OldStyle = state.OldStyle;
inline constexpr int16_t& OldCommandKey = state.OldCommandKey;
inline constexpr BOOLEAN& StyleChngPending = state.StyleChngPending;
inline constexpr STRINGLIST& NameList = state.NameList;
inline constexpr unsigned char (&StopRecordingMessage)[100] = state.StopRecordingMessage;
inline constexpr BOOLEAN& RecordedSomething = state.RecordedSomething;
inline constexpr int16_t& ChainedReplays = state.ChainedReplays;
inline constexpr uint8_t (&MacroKeys)[64] = state.MacroKeys;

// Keys a recording stores; further keys are returned but neither stored nor clicked.
constexpr int16_t kMaxRecordedKeys = 500;
// Replays one chain may begin from last keys; past it the last key is returned as typed, so a
// macro that ends in its own key, or a cycle of macros, cannot hang the program. A chain starts
// with a key from the keyboard or a replay the application begins.
constexpr int16_t kMaxChainedReplays = 16;

// The next key: the replay's, or the keyboard driver's.
int16_t GetKey();
// Finds or appends the record of `RecordName` and empties it; null in `*NewRecord` when memory
// runs out (a record of that name is then gone).
void KbdNewRecord(unsigned char* RecordName, int16_t RecStyle, KeyRecord** NewRecord);
void AddKey(KeyRecord* NewRecord, int16_t Key);
void DeleteRecord(KeyRecord* OldRecord);
// `Elements` x `Size` zero bytes, or null (also for no elements).
void* AllocSpace(int16_t Elements, int16_t Size);
void FreeSpace(void* Space);

// Names compared as macros are looked up: letters A to Z in either case.
bool SameName(const unsigned char* a, const unsigned char* b);
// The first macro of that name, or null.
KeyRecord* FindRecord(const unsigned char* RecordName);
// Sets in MacroKeys the bit of every key whose name (KbdMapKey) is `name`.
void MarkKeysNamed(const unsigned char* name);
// False when no macro is named after `key`; true when one may be.
inline bool MayHaveMacro(int16_t key) {
  const uint16_t bit = static_cast<uint16_t>(key) & 511;
  return (MacroKeys[bit >> 3] & (1 << (bit & 7))) != 0;
}
// Ends the replay under way: the command key comes back, a style change may become pending.
void EndReplay();
// Replaces the replay under way with that of `RecordName`, when it has keys and is not being
// recorded; the chain count is the caller's.
void BeginReplay(const unsigned char* RecordName);
// Ends the recording under way without deleting its record.
void EndRecording();
// The recorder's click: 1 ms of silence, then 440 Hz for 10 ms on the speaker.
void SpeakerClick();

}  // namespace kbd
