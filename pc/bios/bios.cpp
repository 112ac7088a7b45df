#include "pc/bios/bios.h"

#include <cstdio>

#include "layouts/bios_data.h"
#include "layouts/flags.h"
#include "pc/bios/keyboard.h"
#include "pc/bios/video.h"
#include "pc/machine.h"
#include "pc/timer/timer_speaker.h"

namespace pc {

namespace {

// A fault whose vector still points at the BIOS: report where it happened and end the run.
void Fault(Machine& m, const char* what) {
  uint16_t ip = m.Read16(Machine::Linear(m.ss(), m.sp()));
  uint16_t cs = m.Read16(Machine::Linear(m.ss(), uint16_t(m.sp() + 2)));
  char text[96];
  snprintf(text, sizeof text, "dospc: %s at %04X:%04X", what, cs, ip);
  m.RequestStop(Stop::kFault, 126, text);
}

constexpr uint32_t kTicksPerDay = 0x1800B0;

uint32_t Ticks(Machine& m) {
  return m.Read16(bda::Linear(bda::kTimerTicks)) |
         uint32_t(m.Read16(bda::Linear(bda::kTimerTicks + 2))) << 16;
}

void SetTicks(Machine& m, uint32_t ticks) {
  m.Write16(bda::Linear(bda::kTimerTicks), uint16_t(ticks));
  m.Write16(bda::Linear(bda::kTimerTicks + 2), uint16_t(ticks >> 16));
}

// INT 8, IRQ 0 of timer channel 0: one more tick (and the day's rollover), INT 1Ch through the
// table for programs that hook it, then the end of the interrupt.
void TimerTick(Machine& m) {
  uint32_t ticks = Ticks(m) + 1;
  if (ticks >= kTicksPerDay) {
    ticks = 0;
    m.Write8(bda::Linear(bda::kMidnight), 1);
  }
  SetTicks(m, ticks);
  // Only a hooked INT 1Ch is called: the BIOS's own does nothing, and skipping it keeps the
  // interrupted code's stack as a native BIOS leaves it.
  if (m.Vector(0x1C) != m.StubAddress(0x1C) || m.HasService(0x1C)) {
    Regs r = m.regs();
    m.CallInterrupt(0x1C, r);
  }
  m.EndOfInterrupt();
}

void TimeOfDay(Machine& m) {
  switch (m.ah()) {
    case 0x00:
      m.set_cx(uint16_t(Ticks(m) >> 16));
      m.set_dx(uint16_t(Ticks(m)));
      m.set_al(m.Read8(bda::Linear(bda::kMidnight)));
      m.Write8(bda::Linear(bda::kMidnight), 0);
      break;
    case 0x01:
      SetTicks(m, uint32_t(m.cx()) << 16 | m.dx());
      m.Write8(bda::Linear(bda::kMidnight), 0);
      break;
    case 0x02:  // real-time clock, BCD: 12:00:00
      m.set_cx(0x1200);
      m.set_dx(0x0000);
      m.Succeed();
      break;
    case 0x04:  // 10 January 1992
      m.set_cx(0x1992);
      m.set_dx(0x0110);
      m.Succeed();
      break;
    default:
      break;
  }
}

}  // namespace

uint16_t EquipmentWordFor(Adapter adapter) {
  return uint16_t(bda::kHasDiskettes |
                  (IsMonochromeDisplay(adapter) ? bda::kInitialMonochrome : bda::kInitialColor80));
}

void InstallBios(Machine& machine) {
  machine.video().Reset();
  machine.keyboard().Reset();
  machine.InstallService(0x00, [](Machine& m) { Fault(m, "divide error"); });
  machine.InstallService(0x10, [](Machine& m) { m.video().Service(); });
  machine.InstallService(0x11,
                         [](Machine& m) { m.set_ax(m.Read16(bda::Linear(bda::kEquipment))); });
  machine.InstallService(0x12, [](Machine& m) { m.set_ax(m.Read16(bda::Linear(bda::kMemoryKb))); });
  machine.InstallService(0x15, [](Machine& m) {
    if (m.ah() == 0x86) {  // the AT wait: CX:DX microseconds
      m.timer().Wait((uint32_t(m.cx()) << 16) | m.dx());
      m.set_ah(0);
      m.Succeed();
      return;
    }
    m.set_ah(0x86);  // no other system service
    m.SetFlag(layout::flags::kCarry, true);
  });
  machine.InstallService(0x16, [](Machine& m) { m.keyboard().Service(); });
  machine.InstallService(0x18, [](Machine& m) { Fault(m, "ROM BASIC called"); });
  machine.InstallService(0x19, [](Machine& m) { Fault(m, "reboot requested"); });
  machine.InstallService(0x1A, TimeOfDay);
  // IRQ 0's stub returns with IRET: a hardware interrupt keeps the interrupted code's flags.
  machine.InstallService(0x08, TimerTick);
  machine.Write8(Machine::Linear(kBiosSegment, uint16_t(0x08 * kStubSize + 2)), 0xCF);
}

}  // namespace pc
