#include "pc/timer/timer_speaker.h"

#include <thread>

#include "layouts/ports.h"

namespace pc {

namespace port = layout::port;

namespace {

constexpr uint8_t kChannel0 = 0;
constexpr uint8_t kChannel2 = 2;
constexpr uint8_t kGateAndData = 0x03;  // port 61h: timer 2 gate, speaker data
constexpr uint8_t kWritableBits = 0x0F;
constexpr uint8_t kRefreshBit = 0x10;
// In real time channel 0 looks at the host's clock this often; ticks fall due between looks.
constexpr uint64_t kHostLookInstructions = 256;

}  // namespace

double Tone::frequency() const {
  // A default Tone has divisor 0, hence the guard. A divisor of 2712 gives 1193182 / 2712, about
  // 440 Hz.
  return divisor == 0 ? 0.0 : double(TimerSpeaker::kInputHz) / double(divisor);
}

TimerSpeaker::TimerSpeaker(Scheduler& scheduler, InterruptController& pic)
    : scheduler_(scheduler), pic_(pic) {
  tick_ = scheduler_.Add([this](uint64_t now) { RaiseDue(now); });
  pic_.OnTaken(0, [this] { RaiseNext(); });
  // No instruction runs in a native wait, but the host's clock does.
  scheduler_.AddWaitHandler([this] { RaiseDue(scheduler_.now()); });
  ScheduleTick(scheduler_.now());
}

void TimerSpeaker::Attach(Bus& bus) {
  for (uint16_t port : {port::kTimer0, port::kTimer2, port::kTimerMode, port::kSystemControl}) {
    bus.AttachPort(port, this);
  }
}

void TimerSpeaker::SetTimeBase(TimeBase base) {
  // Channel 0's time goes on from where it stands.
  const uint64_t instructions = scheduler_.now();
  RaiseDue(instructions);
  hostOffset_ = Channel0Now(instructions);
  hostStart_ = std::chrono::steady_clock::now();
  base_ = base;
  ScheduleTick(instructions);
}

uint64_t TimerSpeaker::Channel0Now(uint64_t instructions) const {
  if (base_ == TimeBase::kInstructions) return clock_ + instructions;
  // In real time a wait sleeps, so the host's clock holds it already.
  auto real = std::chrono::steady_clock::now() - hostStart_;
  return hostOffset_ +
         uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(real).count());
}

uint64_t TimerSpeaker::Channel0Raised(uint64_t now) const {
  // A time before the load counts as zero elapsed; the unsigned subtraction would otherwise wrap
  // to a huge value.
  uint64_t elapsed = now - std::min(now, channel0_.loadedAt);
  // Input pulses since the load, over the count; 128-bit so that long runs cannot overflow.
  unsigned __int128 pulses = (unsigned __int128)elapsed * kInputHz / 1000000;
  // The divisor is never 0, since CountByte turns 0 into 65536. One second at 65536 is 1193182
  // pulses, so 18 interrupts.
  return channel0_.raisedBefore + uint64_t(pulses / channel0_.divisor);
}

void TimerSpeaker::RaiseDue(uint64_t instructions) {
  due_ = Channel0Raised(Channel0Now(instructions));
  RaiseNext();
  ScheduleTick(instructions);
}

void TimerSpeaker::RaiseNext() {
  if (raised_ < due_ && !pic_.Requested(0)) {
    ++raised_;
    pic_.Raise(0);
  }
}

void TimerSpeaker::ScheduleTick(uint64_t instructions) {
  if (base_ == TimeBase::kHost) {
    scheduler_.Schedule(tick_, instructions + kHostLookInstructions);
    return;
  }
  // The next tick comes with the input pulse that completes its count: the first microsecond
  // of channel 0's time at which Channel0Raised reaches it.
  const Channel0& c = channel0_;
  const unsigned __int128 pulses = (unsigned __int128)(due_ + 1 - c.raisedBefore) * c.divisor;
  const unsigned __int128 since = (pulses * 1000000 + kInputHz - 1) / kInputHz;
  const unsigned __int128 at = c.loadedAt + since;
  if (at <= clock_) {
    scheduler_.Schedule(tick_, instructions);
  } else {
    const unsigned __int128 count = at - clock_;
    scheduler_.Schedule(tick_, count > Scheduler::kNever ? Scheduler::kNever : uint64_t(count));
  }
}

void TimerSpeaker::Channel0Out(uint16_t port, uint8_t value) {
  Channel0& c = channel0_;
  if (port == port::kTimerMode) {
    const auto access = Access((value >> 4) & 0x03);
    if (access == Access::kLatch) {
      if (!c.latched) c.latch = Channel0Count();
      c.latched = true;
      return;
    }
    c.access = access;
    c.writeHigh = false;
    c.readHigh = false;
    c.latched = false;
    return;
  }
  auto count = CountByte(c.access, &c.writeHigh, &c.lowByte, value);
  if (!count) return;
  const uint64_t instructions = scheduler_.now();
  RaiseDue(instructions);  // the ticks of the old count
  uint64_t now = Channel0Now(instructions);
  c.raisedBefore = Channel0Raised(now);
  c.loadedAt = now;
  c.divisor = *count;
  ScheduleTick(instructions);
}

uint16_t TimerSpeaker::Channel0Count() const {
  uint64_t now = Channel0Now(scheduler_.now());
  auto pulses = (unsigned __int128)(now - std::min(now, channel0_.loadedAt)) * kInputHz / 1000000;
  return uint16_t(channel0_.divisor - uint32_t(pulses % channel0_.divisor));
}

uint8_t TimerSpeaker::Channel0In() {
  Channel0& c = channel0_;
  return CountRead(c.access, &c.readHigh, &c.latched, c.latched ? c.latch : Channel0Count());
}

// Gives nothing until the count is complete. In low-then-high mode, A9h only sets lowByte and
// writeHigh; 04h then completes 04A9h, which is 1193. The one-byte modes complete at once, with
// the other byte zero.
std::optional<uint32_t> TimerSpeaker::CountByte(Access access, bool* writeHigh, uint8_t* lowByte,
                                                uint8_t value) {
  uint32_t count = 0;
  switch (access) {
    case Access::kLow:
      count = value;
      break;
    case Access::kHigh:
      count = uint32_t(value) << 8;
      break;
    case Access::kLowHigh:
    case Access::kLatch:
      if (!*writeHigh) {
        *lowByte = value;
        *writeHigh = true;
        return std::nullopt;
      }
      *writeHigh = false;
      count = *lowByte | (uint32_t(value) << 8);
      break;
  }
  return count == 0 ? 0x10000 : count;
}

// A latch has to survive until its last byte is read, so in low-then-high mode the low read keeps
// it and the high read releases it. One-byte modes release it at once.
uint8_t TimerSpeaker::CountRead(Access access, bool* readHigh, bool* latched, uint16_t count) {
  uint8_t value = 0;
  bool done = true;
  switch (access) {
    case Access::kLow:
      value = uint8_t(count);
      break;
    case Access::kHigh:
      value = uint8_t(count >> 8);
      break;
    case Access::kLowHigh:
    case Access::kLatch:
      value = *readHigh ? uint8_t(count >> 8) : uint8_t(count);
      done = *readHigh;
      *readHigh = !*readHigh;
      break;
  }
  if (done) *latched = false;
  return value;
}

uint8_t TimerSpeaker::In(uint16_t port) {
  if (port == port::kTimer0) return Channel0In();
  if (port == port::kTimer2) return ReadCount();
  if (port == port::kSystemControl) {
    // Programs time short delays by the refresh bit changing; flipping it on every read lets
    // such loops end, as the retrace model does for the status port.
    refresh_ = !refresh_;
    return uint8_t(gate_ | (refresh_ ? kRefreshBit : 0));
  }
  return 0xFF;  // the mode port cannot be read
}

void TimerSpeaker::Out(uint16_t port, uint8_t value) {
  if (port == port::kTimer0 || (port == port::kTimerMode && (value >> 6) == kChannel0)) {
    Channel0Out(port, value);
  } else if (port == port::kTimer2) {
    WriteCount(value);
  } else if (port == port::kTimerMode) {
    // The top two bits of a mode byte pick the channel; channel 0 was handled above and the rest
    // are ignored.
    if ((value >> 6) != kChannel2) return;
    const auto access = Access((value >> 4) & 0x03);
    if (access == Access::kLatch) {
      if (!latched_) latch_ = CurrentCount();
      latched_ = true;
      return;
    }
    // A new mode stops the channel until a whole count is written.
    access_ = access;
    loaded_ = false;
    writeHigh_ = false;
    readHigh_ = false;
    latched_ = false;
    // With loaded_ now false, this ends a tone that was sounding.
    Update();
  } else if (port == port::kSystemControl) {
    gate_ = value & kWritableBits;
    Update();
  }
}

void TimerSpeaker::WriteCount(uint8_t value) {
  auto count = CountByte(access_, &writeHigh_, &lowByte_, value);
  if (!count) return;
  divisor_ = *count;
  loaded_ = true;
  // The count starts from the present clock, and Update must follow so that a new divisor splits a
  // sounding tone here.
  loadedAt_ = clock_;
  Update();
}

uint16_t TimerSpeaker::CurrentCount() const {
  if (!loaded_) return 0;
  const uint64_t ticks = (clock_ - loadedAt_) * kInputHz / 1000000;
  return uint16_t(divisor_ - ticks % divisor_);
}

uint8_t TimerSpeaker::ReadCount() {
  return CountRead(access_, &readHigh_, &latched_, latched_ ? latch_ : CurrentCount());
}

void TimerSpeaker::Wait(uint32_t microseconds) {
  if (base_ == TimeBase::kHost)
    std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
  clock_ += microseconds;
  ScheduleTick(scheduler_.now());  // in emulated time the ticks come sooner
}

void TimerSpeaker::Update() {
  const bool audible = (gate_ & kGateAndData) == kGateAndData && loaded_;
  // Closing comes before opening so that a changed divisor ends one tone and starts the next at
  // the same clock value. Reloading the same divisor leaves the tone running. A tone opened at
  // clock 5000 and gated off after Wait(10000) is stored with length 10000.
  if (sounding_ && (!audible || current_.divisor != divisor_)) {
    current_.length = clock_ - current_.start;
    tones_.push_back(current_);
    sounding_ = false;
  }
  if (audible && !sounding_) {
    current_ = Tone{divisor_, clock_, 0};
    sounding_ = true;
  }
}

}  // namespace pc
