// The timer and the speaker: channel 2 of the 8253 timer (mode port 43h, count port 42h), the
// speaker gate in port 61h, and a clock in microseconds that only the BIOS wait (INT 15h 86h)
// moves. Every tone the speaker gives is kept with its frequency, start and length on that
// clock, so a test can see "440 Hz for 10 ms".
//
// Channel 0 (port 40h) raises IRQ 0 on the interrupt controller at the input rate over its count
// (65536 at start: 18.2 times a second), itself: an event of the machine's scheduler falls due
// at the instruction of each tick. Its time is the wait clock plus, in a headless run, one
// microsecond per emulated instruction (so runs repeat exactly), or, in real time (the
// terminal), the host's clock since the start, which it looks at every 256 instructions and at
// each native wait. Channel 1 is not modelled. Counts are binary (the BCD flag is not
// modelled), and channels 0 and 2 read as counting down from their load at the timer's input
// rate, whatever the gate.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "pc/bus/bus.h"
#include "pc/pic/interrupt_controller.h"
#include "pc/scheduler/scheduler.h"

namespace pc {

struct Tone {
  uint32_t divisor = 0;  // channel 2's count: 1 to 65536
  uint64_t start = 0;    // microseconds on the clock
  uint64_t length = 0;   // microseconds
  double frequency() const;
};

class TimerSpeaker final : public PortDevice {
 public:
  static constexpr uint32_t kInputHz = 1193182;

  // Channel 0 raises IRQ 0 on `pic` through an event on `scheduler`.
  TimerSpeaker(Scheduler& scheduler, InterruptController& pic);

  // Registers ports 40h, 42h, 43h and 61h on `bus`.
  void Attach(Bus& bus);

  uint8_t In(uint16_t port) override;
  void Out(uint16_t port, uint8_t value) override;

  // The BIOS wait: the clock moves on by `microseconds`.
  void Wait(uint32_t microseconds);
  uint64_t clock() const { return clock_; }

  // Channel 0's time base: emulated instructions (the default) or the host's clock. In real
  // time the BIOS wait sleeps for its length too.
  enum class TimeBase { kInstructions, kHost };
  void SetTimeBase(TimeBase base);
  // How many ticks channel 0 had counted when it last looked (at its last event).
  uint64_t channel0Ticks() const { return due_; }
  uint32_t channel0Divisor() const { return channel0_.divisor; }
  // Microseconds since the start on channel 0's time base, `instructions` having run.
  uint64_t Microseconds(uint64_t instructions) const { return Channel0Now(instructions); }

  // Tones that have ended, oldest first.
  const std::vector<Tone>& tones() const { return tones_; }
  // True while the speaker sounds (gate and data bits set, a count loaded).
  bool sounding() const { return sounding_; }

 private:
  enum class Access : uint8_t { kLatch = 0, kLow = 1, kHigh = 2, kLowHigh = 3 };
  // Channel 0: its count and the time it was loaded at, with the interrupts raised before.
  struct Channel0 {
    Access access = Access::kLowHigh;
    bool writeHigh = false;
    bool readHigh = false;
    uint8_t lowByte = 0;
    uint32_t divisor = 0x10000;
    uint64_t loadedAt = 0;      // microseconds of channel 0's time
    uint64_t raisedBefore = 0;  // interrupts raised before that load
    bool latched = false;
    uint16_t latch = 0;
  };
  // The count bytes of either channel: a written byte as the access mode takes it (the whole
  // count once complete, 0 standing for 65536), and the byte a read gives (the latch ends
  // after the last).
  static std::optional<uint32_t> CountByte(Access access, bool* writeHigh, uint8_t* lowByte,
                                           uint8_t value);
  static uint8_t CountRead(Access access, bool* readHigh, bool* latched, uint16_t count);
  uint64_t Channel0Now(uint64_t instructions) const;
  uint16_t Channel0Count() const;
  uint64_t Channel0Raised(uint64_t now) const;
  // Counts the ticks due by `instructions`, raises IRQ 0 for the first not raised yet, and
  // schedules the next look. A tick that falls due while the last is still requested is raised
  // once that one is taken, rather than lost, so that the tick count keeps time through masked
  // stretches, long native services and a front-end's waits.
  void RaiseDue(uint64_t instructions);
  void ScheduleTick(uint64_t instructions);
  void RaiseNext();
  void Channel0Out(uint16_t port, uint8_t value);
  uint8_t Channel0In();
  Scheduler& scheduler_;
  InterruptController& pic_;
  Scheduler::Id tick_ = 0;
  uint64_t due_ = 0;     // ticks counted since the start
  uint64_t raised_ = 0;  // IRQ 0 raised for them
  Channel0 channel0_;
  TimeBase base_ = TimeBase::kInstructions;
  std::chrono::steady_clock::time_point hostStart_{};
  uint64_t hostOffset_ = 0;
  void WriteCount(uint8_t value);
  uint8_t ReadCount();
  uint16_t CurrentCount() const;
  // Starts or ends the tone when what the speaker hears has changed.
  void Update();

  Access access_ = Access::kLowHigh;
  bool loaded_ = false;     // a whole count was written after the last mode byte
  bool writeHigh_ = false;  // the next byte of a low-then-high write is the high one
  bool readHigh_ = false;   // the same for reads
  uint8_t lowByte_ = 0;     // the low byte of a count being written
  uint32_t divisor_ = 0;
  uint64_t loadedAt_ = 0;  // clock when the count was loaded
  bool latched_ = false;
  uint16_t latch_ = 0;
  uint8_t gate_ = 0;      // port 61h bits 0 to 3 as written
  bool refresh_ = false;  // port 61h bit 4, flipping on every read
  uint64_t clock_ = 0;
  bool sounding_ = false;
  Tone current_;
  std::vector<Tone> tones_;
};

}  // namespace pc
