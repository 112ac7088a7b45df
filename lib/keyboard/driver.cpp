// The BIOS keyboard driver: cursor-key sets, raw reading, the map from BIOS words to key codes,
// and the Ctrl-Break routine.
#include "bios_keys.h"
#include "key_codes.h"
#include "keyboard.h"
#include "platform/seam.h"

namespace {

enum Scan : uint8_t {
  kScanUp = 0x48,
  kScanDown = 0x50,
  kScanLeft = 0x4B,
  kScanRight = 0x4D,
  kScanDelete = 0x53,
  kScanKeypadStar = 0x37,
  kScanKeypadMinus = 0x4A,
  kScanKeypadPlus = 0x4E,
  kScanEnhanced = 0xE0,
};

}  // namespace

void KbdSetCursor() {
  kbd::state.cursorKeys = kbd::kExtendedSet;
}

void KbdResetCursor() {
  kbd::state.cursorKeys = kbd::kControlSet;
}

int16_t _GetRawKey() {
  while (!_KbdKeyWaiting()) {
  }
  return _KbdReadKey();
}

namespace kbd {

int16_t MapSpecialKey(uint8_t c, uint8_t s) {
  if (c == 0x00) {
    switch (s) {
      case kScanUp:
        return state.cursorKeys.up;
      case kScanDown:
        return state.cursorKeys.down;
      case kScanLeft:
        return state.cursorKeys.left;
      case kScanRight:
        return state.cursorKeys.right;
      case kScanDelete:
        return state.cursorKeys.del;
      default:
        return static_cast<int16_t>(128 + s);
    }
  }
  if (c == 0xE0 || c == 0xF0) return static_cast<int16_t>(256 + s);
  if (c == 0x0D && s == kScanEnhanced) return 269;
  if (c == '*' && s == kScanKeypadStar) return 353;
  if (c == '+' && s == kScanKeypadPlus) return 377;
  if (c == '-' && s == kScanKeypadMinus) return 375;
  if (c == '/' && s == kScanEnhanced) return 358;
  return c < 128 ? static_cast<int16_t>(c) : static_cast<int16_t>(1024 + c);
}

}  // namespace kbd

int16_t _GetMappedKey(int16_t rawKey) {
  return kbd::MapKey(static_cast<uint16_t>(rawKey));
}

int16_t _KbdGetC() {
  return _GetMappedKey(_GetRawKey());
}

int16_t _KbdCtrlBreakIntr() {
  CtlBreakPressed = TRUE;
  // Non-zero: the interrupt returns and the program goes on.
  return 1;
}
