#include "pc/timer/timer_speaker.h"

#include "pc/machine.h"

namespace pc {

namespace {

constexpr uint8_t kChannel2 = 2;
constexpr uint8_t kGateAndData = 0x03;  // port 61h: timer 2 gate, speaker data
constexpr uint8_t kWritableBits = 0x0F;
constexpr uint8_t kRefreshBit = 0x10;

}  // namespace

double Tone::frequency() const {
  return divisor == 0 ? 0.0 : double(TimerSpeaker::kInputHz) / double(divisor);
}

TimerSpeaker::TimerSpeaker(Machine& machine) {
  for (uint16_t port : {kCountPort, kModePort, kSpeakerPort}) machine.AttachPort(port, this);
}

uint8_t TimerSpeaker::In(uint16_t port) {
  if (port == kCountPort) return ReadCount();
  if (port == kSpeakerPort) {
    // Programs time short delays by the refresh bit changing; flipping it on every read lets
    // such loops end, as the retrace model does for the status port.
    refresh_ = !refresh_;
    return uint8_t(gate_ | (refresh_ ? kRefreshBit : 0));
  }
  return 0xFF;  // the mode port cannot be read
}

void TimerSpeaker::Out(uint16_t port, uint8_t value) {
  if (port == kCountPort) {
    WriteCount(value);
  } else if (port == kModePort) {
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
    Update();
  } else if (port == kSpeakerPort) {
    gate_ = value & kWritableBits;
    Update();
  }
}

void TimerSpeaker::WriteCount(uint8_t value) {
  uint32_t count = 0;
  switch (access_) {
    case Access::kLow:
      count = value;
      break;
    case Access::kHigh:
      count = uint32_t(value) << 8;
      break;
    case Access::kLowHigh:
    case Access::kLatch:
      if (!writeHigh_) {
        lowByte_ = value;
        writeHigh_ = true;
        return;
      }
      writeHigh_ = false;
      count = lowByte_ | (uint32_t(value) << 8);
      break;
  }
  divisor_ = count == 0 ? 0x10000 : count;
  loaded_ = true;
  loadedAt_ = clock_;
  Update();
}

uint16_t TimerSpeaker::CurrentCount() const {
  if (!loaded_) return 0;
  const uint64_t ticks = (clock_ - loadedAt_) * kInputHz / 1000000;
  return uint16_t(divisor_ - ticks % divisor_);
}

uint8_t TimerSpeaker::ReadCount() {
  const uint16_t count = latched_ ? latch_ : CurrentCount();
  uint8_t value = 0;
  bool done = true;
  switch (access_) {
    case Access::kLow:
      value = uint8_t(count);
      break;
    case Access::kHigh:
      value = uint8_t(count >> 8);
      break;
    case Access::kLowHigh:
    case Access::kLatch:
      value = readHigh_ ? uint8_t(count >> 8) : uint8_t(count);
      done = readHigh_;
      readHigh_ = !readHigh_;
      break;
  }
  if (done) latched_ = false;
  return value;
}

void TimerSpeaker::Wait(uint32_t microseconds) {
  clock_ += microseconds;
}

void TimerSpeaker::Update() {
  const bool audible = (gate_ & kGateAndData) == kGateAndData && loaded_;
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
