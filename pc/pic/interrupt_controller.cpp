#include "pc/pic/interrupt_controller.h"

namespace pc {

namespace {

// The lowest set bit's number (the highest priority), or 8 for none.
int Highest(uint8_t bits) {
  for (int i = 0; i < 8; ++i) {
    if ((bits >> i) & 1) return i;
  }
  return 8;
}

constexpr uint8_t kIcw1 = 0x10;
constexpr uint8_t kIcw1NeedsIcw4 = 0x01;
constexpr uint8_t kIcw1Single = 0x02;
constexpr uint8_t kOcw3 = 0x08;
constexpr uint8_t kSpecificEoi = 0x60;

}  // namespace

uint8_t InterruptController::In(uint16_t port) {
  if (port == layout::port::kPicMask) return mask_;
  return readInService_ ? inService_ : requested_;
}

void InterruptController::Out(uint16_t port, uint8_t value) {
  if (port == layout::port::kPicMask) {
    if (wantIcw2_) {
      base_ = value & 0xF8;
      wantIcw2_ = false;
    } else if (wantIcw3_) {
      wantIcw3_ = false;  // the cascade wiring: there is no slave to wire
    } else if (wantIcw4_) {
      autoEoi_ = (value & 0x02) != 0;
      wantIcw4_ = false;
    } else {
      mask_ = value;
    }
    return;
  }
  if (value & kIcw1) {
    // A new initialisation forgets masks and requests in service.
    mask_ = 0;
    inService_ = 0;
    readInService_ = false;
    autoEoi_ = false;
    wantIcw2_ = true;
    wantIcw3_ = !(value & kIcw1Single);
    wantIcw4_ = (value & kIcw1NeedsIcw4) != 0;
    return;
  }
  if (value & kOcw3) {
    if (value & 0x02) readInService_ = (value & 0x01) != 0;
    return;
  }
  // OCW2: end of interrupt.
  if ((value & 0xE0) == kSpecificEoi) {
    inService_ &= uint8_t(~(1u << (value & 7)));
  } else if (value & layout::port::kEndOfInterrupt) {
    EndOfInterrupt();
  }
}

int InterruptController::Deliverable() const {
  if (requested_ == 0) return -1;  // the usual case, looked at before every instruction
  int line = Highest(uint8_t(requested_ & ~mask_));
  if (line >= 8 || Highest(inService_) <= line) return -1;
  return line;
}

uint8_t InterruptController::Acknowledge() {
  int line = Deliverable();
  if (line < 0) return uint8_t(base_ + 7);  // a spurious interrupt comes as IRQ 7
  requested_ &= uint8_t(~(1u << line));
  if (!autoEoi_) inService_ |= uint8_t(1u << line);
  if (taken_[size_t(line)]) taken_[size_t(line)]();
  return uint8_t(base_ + line);
}

void InterruptController::EndOfInterrupt() {
  int line = Highest(inService_);
  if (line < 8) inService_ &= uint8_t(~(1u << line));
}

}  // namespace pc
