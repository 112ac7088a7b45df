// The public key reading every dialogue of the library goes through, with the keyboard macros:
// Alt = records, the end key stops a recording, a key with a macro replays it.
#include "keyboard.h"
#include "layouts/bios_data.h"
#include "macro_state.h"
#include "platform/seam.h"

namespace kbd {

namespace {

// A key from the keyboard ends any chain of replays.
int16_t FromKeyboard() {
  ChainedReplays = 0;
  return _KbdGetC();
}

}  // namespace

int16_t GetKey() {
  while (!KbdReady()) {
  }
  if (Replay == nullptr) return FromKeyboard();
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

int16_t KbdGetC() {
  for (;;) {
    const bool replaying = Replay != nullptr;
    const int16_t key = GetKey();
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
      continue;
    }
    // Only replays begun count towards the bound, not look-ups that find no macro.
    if (replaying && ChainedReplays >= kMaxChainedReplays) return key;
    unsigned char name[50];
    KbdMapKey(key, name);
    OldStyle = CmdGetCmdStyle();
    BeginReplay(name);
    if (Replay == nullptr) return key;
    if (replaying) ++ChainedReplays;
  }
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
