// The 40-byte record that REGPROBE.COM reads from CALLS.BIN and writes to RESULTS.BIN.
#pragma once

#include <cstdint>
#include <vector>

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

// Flags bits.
constexpr uint16_t kCarry = 0x0001;
constexpr uint16_t kParity = 0x0004;
constexpr uint16_t kAdjust = 0x0010;
constexpr uint16_t kZero = 0x0040;
constexpr uint16_t kSign = 0x0080;
constexpr uint16_t kInterrupt = 0x0200;
constexpr uint16_t kDirection = 0x0400;
constexpr uint16_t kOverflow = 0x0800;
// The bits a real-mode program can set and read back through POPF/PUSHF.
constexpr uint16_t kSettableFlags =
    kCarry | kParity | kAdjust | kZero | kSign | kInterrupt | kDirection | kOverflow;

inline ProbeRecord Call(uint8_t interrupt, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0,
                        uint16_t dx = 0, uint16_t flags = kInterrupt) {
  ProbeRecord r{};
  r.interrupt = interrupt;
  r.eax = ax;
  r.ebx = bx;
  r.ecx = cx;
  r.edx = dx;
  r.flags = static_cast<uint16_t>(flags | 0x0002);
  return r;
}

}  // namespace resident_test
