// Our BIOS: installs the services of the virtual PC's ROM into a machine.
#pragma once

#include <cstdint>

#include "pc/rtc/real_time_clock.h"

namespace pc {

class Machine;
enum class Adapter;

// INT 08h (the timer tick), 10h (video), 11h (equipment), 12h (memory size), 15h (the AT wait
// only), 16h (keyboard), 1Ah (time), and the ends of a run: a divide error nobody handles (00h),
// ROM BASIC (18h) and a reboot (19h). Ctrl-Break (1Bh) keeps its stub, which does nothing.
void InstallBios(Machine& machine);

// The BIOS's time of day as DOS's clock driver (CLOCK$, INT 21h 2Ah to 2Dh) reads and sets it:
// the real-time clock behind INT 1Ah, whole (DOS's hundredths included). DOS reaches the clock
// only through these. The setters refuse, changing nothing, what the clock cannot hold.
RealTimeClock::DateTime ReadClock(Machine& machine);
bool SetClockDate(Machine& machine, int year, int month, int day);
bool SetClockTime(Machine& machine, int hour, int minute, int second, int hundredths);

// The equipment word of INT 11h: one diskette drive and the initial video mode of the
// adapter in bits 4 and 5 (11b for a monochrome display, 10b for 80 x 25 colour).
uint16_t EquipmentWordFor(Adapter adapter);

}  // namespace pc
