// The AT's real-time clock and CMOS memory at ports 70h (index) and 71h (data). The clock
// starts at Friday 10 January 1992, 12:00:00 and runs on the timer's time (one microsecond an
// instruction headless, the host's clock in the terminal), so runs repeat; a program may set
// it. Fields are BCD in 24-hour form (status B 02h); status D says the battery is good. The
// other bytes are what a BIOS leaves for this machine: no diskette types, 640 KiB base memory,
// no extended memory, century 19. Alarms, periodic interrupts and the update cycle flag are
// not modelled.
#pragma once

#include <array>
#include <cstdint>

#include "layouts/ports.h"
#include "pc/bus/bus.h"

namespace pc {

class Machine;

class RealTimeClock final : public PortDevice {
 public:
  explicit RealTimeClock(Machine& machine);
  void Attach(Bus& bus) {
    bus.AttachPorts(layout::port::kCmosIndex, layout::port::kCmosData, this);
  }
  uint8_t In(uint16_t port) override;
  void Out(uint16_t port, uint8_t value) override;

  // Seconds since 1 January 1970 that the clock shows now.
  int64_t Now() const;

  // The clock as DOS's clock driver reads and sets it (weekday 0 is Sunday).
  struct DateTime {
    int year = 0, month = 0, day = 0, weekday = 0;
    int hour = 0, minute = 0, second = 0, hundredths = 0;
  };
  DateTime Read() const;
  // False, changing nothing, for a date before 1980 or after 2099 or one that does not exist.
  bool SetDate(int year, int month, int day);
  // False, changing nothing, for a time past 23:59:59.99.
  bool SetTime(int hour, int minute, int second, int hundredths);

 private:
  int64_t Microseconds() const;  // since 1 January 1970
  uint8_t ClockByte(uint8_t index) const;
  void SetClockByte(uint8_t index, uint8_t value);
  Machine& m_;
  uint8_t index_ = 0;
  int64_t offset_ = 0;  // microseconds a program moved the clock by
  std::array<uint8_t, 128> cmos_{};
};

}  // namespace pc
