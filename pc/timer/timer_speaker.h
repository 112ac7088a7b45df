// The timer and the speaker: channel 2 of the 8253 timer (mode port 43h, count port 42h), the
// speaker gate in port 61h, and a clock in microseconds that only the BIOS wait (INT 15h 86h)
// moves. Every tone the speaker gives is kept with its frequency, start and length on that
// clock, so a test can see "440 Hz for 10 ms".
//
// Channels 0 and 1 are not modelled: mode bytes for them are ignored, their ports not taken.
// Counts are binary (the BCD flag is not modelled), and channel 2 reads as counting down from
// its load at the timer's input rate on the clock, whatever its gate.
#pragma once

#include <cstdint>
#include <vector>

#include "pc/port_device.h"

namespace pc {

class Machine;

struct Tone {
  uint32_t divisor = 0;  // channel 2's count: 1 to 65536
  uint64_t start = 0;    // microseconds on the clock
  uint64_t length = 0;   // microseconds
  double frequency() const;
};

class TimerSpeaker final : public PortDevice {
 public:
  static constexpr uint32_t kInputHz = 1193182;
  static constexpr uint16_t kCountPort = 0x42;
  static constexpr uint16_t kModePort = 0x43;
  static constexpr uint16_t kSpeakerPort = 0x61;

  // Attaches ports 42h, 43h and 61h to `machine`.
  explicit TimerSpeaker(Machine& machine);

  uint8_t In(uint16_t port) override;
  void Out(uint16_t port, uint8_t value) override;

  // The BIOS wait: the clock moves on by `microseconds`.
  void Wait(uint32_t microseconds);
  uint64_t clock() const { return clock_; }

  // Tones that have ended, oldest first.
  const std::vector<Tone>& tones() const { return tones_; }
  // True while the speaker sounds (gate and data bits set, a count loaded).
  bool sounding() const { return sounding_; }

 private:
  enum class Access : uint8_t { kLatch = 0, kLow = 1, kHigh = 2, kLowHigh = 3 };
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
