// The public key reading every dialogue of the library goes through, with the keyboard macros:
// Alt = records, the end key stops a recording, a key with a macro replays it.
#include "bios_keys.h"
#include "keyboard.h"
#include "layouts/bios_data.h"
#include "macro_state.h"
#include "platform/seam.h"

namespace kbd {

namespace {

// Looks the key's name up and begins its macro's replay; whether one began. Out of line: the name
// takes stack that the path of a key without a macro need not set up.
[[gnu::noinline]] bool BeginReplayOf(int16_t key) {
  unsigned char name[50];
  KbdMapKey(key, name);
  BeginReplay(name);
  return Replay != nullptr;
}

// A key from the keyboard ends any chain of replays.
int16_t FromKeyboard() {
  ChainedReplays = 0;
  return _KbdGetC();
}

// The same for a key known to be waiting: read without a poll before it.
int16_t FromKeyboardNow() {
  ChainedReplays = 0;
  return _GetMappedKey(_KbdReadKey());
}

}  // namespace

// The background task run by a poll may begin a replay, whose keys then come first.
int16_t GetKey() {
  while (Replay == nullptr) {
    if (_KbdKeyWaiting()) return FromKeyboardNow();
  }
  const int16_t key = Replay->KrKeys[ReplayIndex];
  if (ReplayIndex >= Replay->KrKeyCount - 1) {
    EndReplay();
  } else {
    ++ReplayIndex;
  }
  return key;
}

}  // namespace kbd

using namespace kbd;

BOOLEAN KbdReady() {
  return Replay != nullptr ? TRUE : _KbdReady();
}

namespace {

// KbdGetC's work on a key got while `replaying` said whether a replay ran: a recording, Alt =, a
// macro of the key. It reads on while a dialogue or a replay takes the keys.
[[gnu::noinline]] int16_t Handle(int16_t key, bool replaying) {
  for (;;) {
    // Replayed keys other than the last are neither recorded nor looked up.
    if (Replay != nullptr) return key;
    if (Record != nullptr) {
      if (key == EndRecordKey) {
        KbdStopRecording();
        return FromKeyboard();
      }
      if (Record->KrKeyCount < kMaxRecordedKeys) {
        SpeakerClick();
        AddKey(Record, key);
      }
      return key;
    }
    if (key == kKeyAltEquals) {
      StartRecordingMacro();
    } else {
      // Only replays begun count towards the bound, not look-ups that find no macro.
      if (replaying && ChainedReplays >= kMaxChainedReplays) return key;
      OldStyle = state.CmdStyle;
      // A key no macro can be named after begins no replay; all a look-up would leave is the
      // command key saved.
      if (!MayHaveMacro(key)) {
        OldCommandKey = state.CommandKey;
        return key;
      }
      if (!BeginReplayOf(key)) return key;
      if (replaying) ++ChainedReplays;
    }
    replaying = Replay != nullptr;
    key = GetKey();
  }
}

}  // namespace

// Most keys are typed with no replay or recording under way and have no macro: for them this is
// one look into the BIOS's buffer, the read, the map and one bit of MacroKeys. The rest goes
// through GetKey and Handle.
int16_t KbdGetC() {
  // A replayed key other than the last is handed out as it is.
  if (Replay != nullptr && ReplayIndex < Replay->KrKeyCount - 1)
    return Replay->KrKeys[ReplayIndex++];
  if (Replay == nullptr && Record == nullptr && Keyboard101 && KeyInBuffer()) {
    ChainedReplays = 0;
    const int16_t key = MapKey(platform::KeyboardCall(0x1000));
    if (key != kKeyAltEquals && !MayHaveMacro(key)) {
      OldStyle = state.CmdStyle;
      OldCommandKey = state.CommandKey;
      return key;
    }
    return Handle(key, false);
  }
  const bool replaying = Replay != nullptr;
  return Handle(GetKey(), replaying);
}

BOOLEAN CtrlKeyIsPressed() {
  return (platform::PeekByte(layout::bda::kSegment, layout::bda::kShiftFlags) &
          layout::bda::kCtrl) != 0
             ? TRUE
             : FALSE;
}

void KbdClear() {
  while (_KbdReady()) _KbdGetC();
}

BOOLEAN KbdCtrlBreakPressed() {
  return CtlBreakPressed;
}

void KbdReleaseCtrlBreak() {
  CtlBreakPressed = FALSE;
}
