// Keyboard start and stop: keyboard type and the Ctrl-Break trap.
#include "keyboard.h"
#include "layouts/bios_data.h"
#include "platform/seam.h"

namespace {

constexpr uint16_t kBiosCtrlBreak = 0x1B;
constexpr uint16_t kDosCtrlBreak = 0x23;

}  // namespace

void KbdInit() {
  CtlBreakPressed = FALSE;
  Keyboard101 = (platform::PeekByte(layout::bda::kSegment, layout::bda::kKeyboardStatus3) &
                 layout::bda::kEnhancedKeyboard) != 0
                    ? TRUE
                    : FALSE;
  IntrGetVector(kBiosCtrlBreak, &CtrlBrkVector.OldVector);
  // INT 23h is left on the routine at the end: DOS restores it from the prefix at exit.
  const platform::FarAddress entry = platform::CtrlBreakEntry(_KbdCtrlBreakIntr);
  IntrSetVector(kDosCtrlBreak, VECTOR{entry.offset, entry.segment});
  IntrGetVector(kBiosCtrlBreak, &CtrlBrkVector.NewVector);
}

void KbdTerm() {
  IntrSetVector(kBiosCtrlBreak, CtrlBrkVector.OldVector);
}
