// What the host seam keeps about the attached machine (private to platform/host).
#pragma once

#include <cstdint>
#include <map>

#include "platform/host/host.h"
#include "platform/seam.h"

namespace platform::host {

struct State {
  pc::Machine* machine = nullptr;
  NativeProcess process;
  uint16_t transferTop = kTransferBase;
  std::map<int16_t (*)(), FarAddress> breakEntries;
};

State& CurrentState();
// The attached machine; aborts with a message when none is attached.
pc::Machine& RequireMachine();

}  // namespace platform::host
