#include "pc/bios/bios.h"

#include <cstdio>

#include "layouts/bios_data.h"
#include "layouts/flags.h"
#include "pc/bios/keyboard_bios.h"
#include "pc/bios/video_bios.h"
#include "pc/machine.h"
#include "pc/pic/interrupt_controller.h"
#include "pc/rtc/real_time_clock.h"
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
  m.pic().EndOfInterrupt();
}

// The real-time clock through its ports, as an AT BIOS reads and sets it.
uint8_t Cmos(Machine& m, uint8_t index) {
  m.Out(layout::port::kCmosIndex, index);
  return m.In(layout::port::kCmosData);
}

void SetCmos(Machine& m, uint8_t index, uint8_t value) {
  m.Out(layout::port::kCmosIndex, index);
  m.Out(layout::port::kCmosData, value);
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
    case 0x02:  // the real-time clock's time, BCD: CH hours, CL minutes, DH seconds
      m.set_cx(uint16_t(Cmos(m, 0x04) << 8 | Cmos(m, 0x02)));
      m.set_dx(uint16_t(Cmos(m, 0x00) << 8));
      m.Succeed();
      break;
    case 0x03:
      SetCmos(m, 0x04, m.ch());
      SetCmos(m, 0x02, m.cl());
      SetCmos(m, 0x00, m.dh());
      m.Succeed();
      break;
    case 0x04:  // its date: CH century, CL year, DH month, DL day
      m.set_cx(uint16_t(Cmos(m, 0x32) << 8 | Cmos(m, 0x09)));
      m.set_dx(uint16_t(Cmos(m, 0x08) << 8 | Cmos(m, 0x07)));
      m.Succeed();
      break;
    case 0x05:
      SetCmos(m, 0x32, m.ch());
      SetCmos(m, 0x09, m.cl());
      SetCmos(m, 0x08, m.dh());
      SetCmos(m, 0x07, m.dl());
      m.Succeed();
      break;
    default:
      break;
  }
}

}  // namespace

RealTimeClock::DateTime ReadClock(Machine& machine) {
  return machine.rtc().Read();
}

bool SetClockDate(Machine& machine, int year, int month, int day) {
  return machine.rtc().SetDate(year, month, day);
}

bool SetClockTime(Machine& machine, int hour, int minute, int second, int hundredths) {
  return machine.rtc().SetTime(hour, minute, second, hundredths);
}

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
