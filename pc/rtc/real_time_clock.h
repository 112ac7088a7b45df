// The AT's real-time clock and CMOS memory at ports 70h (index) and 71h (data). The clock
// starts where the machine's configuration says (headless runs at Friday 10 January 1992,
// 12:00:00, so that they repeat; in the terminal at the host's local time) and runs on the
// timer's time (one microsecond an instruction headless, the host's clock in the terminal); a
// program may set it. Fields are BCD in 24-hour form (status B 02h); status D says the battery is
// good. The other bytes are what a BIOS leaves for this machine: no diskette types, 640 KiB base
// memory, no extended memory, century 19. Alarms, periodic interrupts and the update cycle flag are
// not modelled.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "layouts/ports.h"
#include "pc/bus/bus.h"

namespace pc {

class Machine;

// A start of the clock: seconds since 1 January 1970 of the local date and time it shows (the
// clock knows no time zone).
inline constexpr int64_t kFixedClockStart = 695044800;  // Friday 10 January 1992, 12:00:00
// The host's local date and time now, in the same count.
int64_t HostClockStart();

// What --date asks for: YYYY-MM-DD, YYYY-MM-DDTHH:MM or YYYY-MM-DDTHH:MM:SS (1980 to 2099, the
// years DOS keeps), or "now".
struct ClockStart {
  bool host = false;  // "now"
  int64_t seconds = 0;
};
// nullopt with a one-line reason for any other text or a date that does not exist.
std::optional<ClockStart> ParseClockStart(std::string_view text, std::string* error);
// Where a run's clock starts: as asked, else at the host's time in a terminal and at
// kFixedClockStart headless.
int64_t ChooseClockStart(const std::optional<ClockStart>& asked, bool headless);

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
