// A piece of hardware that answers I/O ports. The machine hands it every access to the ports it
// attached (Machine::AttachPort) and logs the access itself.
#pragma once

#include <cstdint>

namespace pc {

class PortDevice {
 public:
  virtual ~PortDevice() = default;
  virtual uint8_t In(uint16_t port) = 0;
  virtual void Out(uint16_t port, uint8_t value) = 0;
};

}  // namespace pc
