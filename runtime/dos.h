// Private helpers of the runtime: INT 21h calls and the reset of each module's state.
#pragma once

#include <stdint.h>

#include "layouts/flags.h"
#include "platform/seam.h"

namespace rt::dos {

// INT 21h with `regs`; true when DOS reports success (carry clear).
inline bool Call(platform::Registers& regs) {
  return (platform::Interrupt(0x21, regs) & layout::flags::kCarry) == 0;
}

// The largest transfer one DOS read or write makes; buffers are never larger.
constexpr uint16_t kTransferSize = 512;

// Writes `count` bytes to `handle` in transfers of at most kTransferSize; the bytes written.
uint16_t WriteHandle(int16_t handle, const void* data, uint16_t count);

}  // namespace rt::dos

namespace rt::internal {

void ResetHeap();
void ResetStreams();
void ResetEnvironment();
// The program's own environment entries ("NAME=VALUE"), or null when it cannot be read.
const char* const* EnvironmentEntries(uint16_t* count);

}  // namespace rt::internal
