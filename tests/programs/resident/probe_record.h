// The 40-byte record that REGPROBE.COM reads from CALLS.BIN and writes to RESULTS.BIN.
#pragma once

#include <cstdint>
#include <vector>

#include "layouts/flags.h"

namespace resident_test {

#pragma pack(push, 1)
struct ProbeRecord {
  uint32_t eax, ebx, ecx, edx, esi, edi, ebp;
  uint16_t flags;
  uint16_t ds;        // out: DS after the call (the probe's own going in)
  uint16_t es;        // in: 0 for the probe's own segment
  uint16_t ss;        // out
  uint16_t spChange;  // out: SP after the call minus SP before
  uint8_t interrupt;
  uint8_t reserved;
};
#pragma pack(pop)
static_assert(sizeof(ProbeRecord) == 40, "layout shared with regprobe.S");

// The bits a real-mode program can set and read back through POPF/PUSHF.
constexpr uint16_t kSettableFlags = layout::flags::kCarry | layout::flags::kParity |
                                    layout::flags::kAdjust | layout::flags::kZero |
                                    layout::flags::kSign | layout::flags::kInterrupt |
                                    layout::flags::kDirection | layout::flags::kOverflow;

inline ProbeRecord Call(uint8_t interrupt, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0,
                        uint16_t dx = 0, uint16_t flags = layout::flags::kInterrupt) {
  ProbeRecord r{};
  r.interrupt = interrupt;
  r.eax = ax;
  r.ebx = bx;
  r.ecx = cx;
  r.edx = dx;
  r.flags = static_cast<uint16_t>(flags | layout::flags::kAlwaysOne);
  return r;
}

}  // namespace resident_test
