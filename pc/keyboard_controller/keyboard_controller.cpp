/*
 * Serves both ports from one short queue of answer bytes. Key codes and command answers enter
 * through Put, and reads of the data port take them out oldest first. A command either acts at
 * once or sets pending_, which turns the next data byte into its operand; with nothing pending,
 * that byte is meant for the keyboard.
 */
#include "pc/keyboard_controller/keyboard_controller.h"

#include "pc/machine.h"

namespace pc {

namespace {

constexpr uint8_t kOutputFull = 0x01;
constexpr uint8_t kSystemFlag = 0x04;
constexpr uint8_t kCommandWritten = 0x08;
constexpr uint8_t kNotLocked = 0x10;

constexpr uint8_t kReadCommandByte = 0x20;
constexpr uint8_t kWriteCommandByte = 0x60;
constexpr uint8_t kSelfTest = 0xAA;
constexpr uint8_t kInterfaceTest = 0xAB;
constexpr uint8_t kDisable = 0xAD;
constexpr uint8_t kEnable = 0xAE;
constexpr uint8_t kReadOutputPort = 0xD0;
constexpr uint8_t kWriteOutputPort = 0xD1;
constexpr uint8_t kPulseReset = 0xFE;

constexpr uint8_t kAck = 0xFA;

}  // namespace

void KeyboardController::Attach(Bus& bus) {
  bus.AttachPort(layout::port::kKeyboardData, this);
  bus.AttachPort(layout::port::kKeyboardStatus, this);
}

void KeyboardController::Put(uint8_t byte) {
  // A byte that finds all four places taken is dropped; the longest answer to a single write, for
  // F2h, needs three.
  if (waiting_ < int(output_.size())) output_[size_t(waiting_++)] = byte;
}

void KeyboardController::KeyArrived(uint8_t scanCode) {
  // A zero code is dropped as well, so whatever already waits stays readable.
  if (!keyboardEnabled() || scanCode == 0) return;
  // A key typed over one nobody read replaces it, as the BIOS has taken the older one.
  waiting_ = 0;
  Put(scanCode);
}

uint8_t KeyboardController::In(uint16_t port) {
  if (port == layout::port::kKeyboardStatus) {
    uint8_t status = kSystemFlag | kNotLocked;
    if (waiting_ > 0) status |= kOutputFull;
    if (lastWasCommand_) status |= kCommandWritten;
    return status;
  }
  if (waiting_ > 0) {
    // Kept so that further reads of an empty queue repeat this byte.
    last_ = output_[0];
    for (int i = 1; i < waiting_; ++i) output_[size_t(i - 1)] = output_[size_t(i)];
    --waiting_;
  }
  return last_;
}

void KeyboardController::Out(uint16_t port, uint8_t value) {
  if (port == layout::port::kKeyboardStatus) {
    lastWasCommand_ = true;
    // A new command cancels one still waiting for its operand.
    pending_ = 0;
    switch (value) {
      case kReadCommandByte:
        Put(command_);
        break;
      case kWriteCommandByte:
      case kWriteOutputPort:
        pending_ = value;
        break;
      case kSelfTest:
        Put(0x55);
        break;
      case kInterfaceTest:
        Put(0x00);
        break;
      case kDisable:
        // Command 60h can write this same bit, so keyboardEnabled() follows both ways of changing
        // it.
        command_ |= kDisableKeyboard;
        break;
      case kEnable:
        command_ &= uint8_t(~kDisableKeyboard);
        break;
      case kReadOutputPort:
        Put(outputPort_);
        break;
      case kPulseReset:
        m_.RequestStop(Stop::kFault, 126, "dospc: reset through the keyboard controller");
        break;
      default:
        break;
    }
    return;
  }
  lastWasCommand_ = false;
  if (pending_ == kWriteCommandByte) {
    command_ = value;
  } else if (pending_ == kWriteOutputPort) {
    outputPort_ = value;
  } else {
    // A byte for the keyboard itself.
    waiting_ = 0;
    if (value == 0xEE) {
      Put(0xEE);
    } else {
      Put(kAck);
      if (value == 0xFF) Put(0xAA);
      if (value == 0xF2) {
        Put(0xAB);
        Put(0x83);
      }
    }
  }
  // An operand is one byte long; the next data write goes to the keyboard again.
  pending_ = 0;
}

}  // namespace pc
