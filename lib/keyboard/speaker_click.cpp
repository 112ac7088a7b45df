// The click of the macro recorder on the PC speaker: timer channel 2 as a square wave at 440 Hz,
// gated onto the speaker through port 61h, timed with the AT BIOS wait (INT 15h 86h).
#include "layouts/ports.h"
#include "macro_state.h"
#include "platform/seam.h"

namespace {

constexpr uint8_t kChannel2SquareWave = 0xB6;  // channel 2, low then high byte, mode 3
constexpr uint8_t kGateAndData = layout::port::kTimer2Gate | layout::port::kSpeakerData;
constexpr uint32_t kTimerHz = 1193182;
constexpr uint16_t kDivisor = static_cast<uint16_t>(kTimerHz / 440);

void Wait(uint32_t microseconds) {
  platform::Registers regs{};
  regs.ax = 0x8600;
  regs.cx = static_cast<uint16_t>(microseconds >> 16);
  regs.dx = static_cast<uint16_t>(microseconds);
  platform::Interrupt(0x15, regs);
}

}  // namespace

namespace kbd {

void SpeakerClick() {
  Wait(1000);
  platform::OutPort(layout::port::kTimerMode, kChannel2SquareWave);
  platform::OutPort(layout::port::kTimer2, static_cast<uint8_t>(kDivisor));
  platform::OutPort(layout::port::kTimer2, static_cast<uint8_t>(kDivisor >> 8));
  platform::OutPort(
      layout::port::kSystemControl,
      static_cast<uint8_t>(platform::InPort(layout::port::kSystemControl) | kGateAndData));
  Wait(10000);
  platform::OutPort(
      layout::port::kSystemControl,
      static_cast<uint8_t>(platform::InPort(layout::port::kSystemControl) & ~kGateAndData));
}

}  // namespace kbd
