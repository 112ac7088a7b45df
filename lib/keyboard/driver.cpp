// The BIOS keyboard driver: cursor-key sets, raw reading, the map from BIOS words to key codes,
// and the Ctrl-Break routine.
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
  while (!_KbdReady()) {
  }
  platform::Registers regs{};
  regs.ax = Keyboard101 ? 0x1000 : 0x0000;
  platform::Interrupt(0x16, regs);
  return static_cast<int16_t>(regs.ax);
}

int16_t _GetMappedKey(int16_t rawKey) {
  const uint8_t c = static_cast<uint8_t>(rawKey & 0xFF);
  const uint8_t s = static_cast<uint8_t>((rawKey >> 8) & 0xFF);
  if (c == 0x00) {
    switch (s) {
      case kScanUp:
        return kbd::state.cursorKeys.up;
      case kScanDown:
        return kbd::state.cursorKeys.down;
      case kScanLeft:
        return kbd::state.cursorKeys.left;
      case kScanRight:
        return kbd::state.cursorKeys.right;
      case kScanDelete:
        return kbd::state.cursorKeys.del;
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

int16_t _KbdGetC() {
  return _GetMappedKey(_GetRawKey());
}

int16_t _KbdCtrlBreakIntr() {
  CtlBreakPressed = TRUE;
  // Non-zero: the interrupt returns and the program goes on.
  return 1;
}
