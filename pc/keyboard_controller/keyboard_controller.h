// The AT keyboard controller (8042) at ports 60h (data) and 64h (status and commands). The
// keyboard BIOS stores keys in the BIOS data area itself (there is no IRQ 1); each key it
// takes in passes its scan code through here, so a program that reads port 60h after a key
// finds that key's make code, as after a real keyboard interrupt.
//
// Status (64h): bit 0 a byte waits at 60h, bit 2 the system flag (set after the start), bit 3
// the last write went to 64h, bit 4 the keyboard is not locked. Commands: 20h read and 60h
// write the command byte, AAh self test (55h), ABh interface test (00h), ADh and AEh disable
// and enable the keyboard, D0h read and D1h write the output port (bit 1 is the A20 gate, kept
// as written: memory does not wrap), FEh pulses the reset line (the run ends). Bytes to the
// keyboard at 60h are answered as a keyboard does: FAh, and FFh (reset) adds AAh, EEh (echo)
// gives EEh, F2h (identify) adds ABh 83h.
#pragma once

#include <array>
#include <cstdint>

#include "layouts/ports.h"
#include "pc/bus/bus.h"

namespace pc {

class Machine;

class KeyboardController final : public PortDevice {
 public:
  explicit KeyboardController(Machine& machine) : m_(machine) {}
  void Attach(Bus& bus);
  uint8_t In(uint16_t port) override;
  void Out(uint16_t port, uint8_t value) override;

  // A key's make code arrives from the keyboard (dropped while the keyboard is disabled).
  void KeyArrived(uint8_t scanCode);

  uint8_t commandByte() const { return command_; }
  uint8_t outputPort() const { return outputPort_; }
  bool keyboardEnabled() const { return (command_ & kDisableKeyboard) == 0; }

 private:
  static constexpr uint8_t kDisableKeyboard = 0x10;
  // Bytes waiting for port 60h, oldest first.
  void Put(uint8_t byte);
  Machine& m_;
  std::array<uint8_t, 4> output_{};
  int waiting_ = 0;
  uint8_t last_ = 0;           // what port 60h gives when nothing waits
  uint8_t command_ = 0x45;     // IRQ 1 on, system flag, translation: as a BIOS leaves it
  uint8_t outputPort_ = 0xDF;  // A20 on, reset line high
  uint8_t pending_ = 0;        // a command of 64h whose byte comes at 60h (60h, D1h)
  bool lastWasCommand_ = false;
};

}  // namespace pc
