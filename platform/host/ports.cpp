#include "pc/machine.h"
#include "platform/host/state.h"
#include "platform/seam.h"

namespace platform {

uint8_t InPort(uint16_t port) {
  return host::RequireMachine().In(port);
}

void OutPort(uint16_t port, uint8_t value) {
  host::RequireMachine().Out(port, value);
}

void DisableInterrupts() {
  host::RequireMachine().SetInterruptFlagFromHost(false);
}

void EnableInterrupts() {
  host::RequireMachine().SetInterruptFlagFromHost(true);
}

}  // namespace platform
