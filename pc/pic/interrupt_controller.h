// The 8259 interrupt controller of the PC (the master only: IRQ 0 to 7 at ports 20h and 21h).
// A device raises a line; the request waits in the request register until the line is unmasked
// (port 21h) and no request of the same or a higher priority (a lower line) is in service, and
// the CPU takes it at an instruction boundary with the interrupt flag set. The handler ends it
// with an end of interrupt (20h to port 20h, or 60h + line for that line).
//
// The initialisation words (ICW1 at port 20h, then ICW2, ICW3 and ICW4 at 21h) set the vector
// base; OCW3 (0Ah, 0Bh) picks what a read of port 20h gives. Rotation, special mask and polling
// are not modelled, nor the slave at A0h.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "layouts/ports.h"
#include "pc/bus/bus.h"

namespace pc {

class InterruptController final : public PortDevice {
 public:
  void Attach(Bus& bus) {
    bus.AttachPorts(layout::port::kPicCommand, layout::port::kPicMask, this);
  }
  uint8_t In(uint16_t port) override;
  void Out(uint16_t port, uint8_t value) override;

  // Line `irq` (0 to 7) asks for service; a raise while its request waits adds nothing.
  void Raise(int irq) { requested_ |= uint8_t(1u << (irq & 7)); }
  // `taken` runs whenever the CPU takes line `irq`'s request (a device that keeps what it
  // could not raise meanwhile raises it then).
  void OnTaken(int irq, std::function<void()> taken) { taken_[size_t(irq & 7)] = std::move(taken); }
  bool Requested(int irq) const { return (requested_ >> (irq & 7)) & 1; }
  // The line that would be served now (interrupt flag aside), or -1.
  int Deliverable() const;
  // The CPU takes the request of Deliverable(): it moves into service; returns its vector.
  uint8_t Acknowledge();
  // What an end of interrupt to port 20h does, for a BIOS that ends its own interrupt natively.
  void EndOfInterrupt();

  uint8_t mask() const { return mask_; }
  uint8_t inService() const { return inService_; }
  uint8_t vectorBase() const { return base_; }

 private:
  uint8_t requested_ = 0;
  std::array<std::function<void()>, 8> taken_{};
  uint8_t inService_ = 0;
  uint8_t mask_ = 0;
  uint8_t base_ = 0x08;
  bool readInService_ = false;
  bool autoEoi_ = false;
  // Initialisation words still to come at port 21h: ICW2, ICW3, ICW4 in that order.
  bool wantIcw2_ = false, wantIcw3_ = false, wantIcw4_ = false;
};

}  // namespace pc
