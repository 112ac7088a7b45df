// The host form of the seam: native code (the library and the runtime compiled for Linux)
// reaches an attached virtual PC.
//
// Attach a machine and a native process (its program segment prefix and its 64 KiB data
// segment, laid out like a .COM: prefix at 0, transfer area for near buffers from 100h, stack at
// the top) before any seam call. A program end cannot return on the host: Terminate and
// StayResident throw ProgramEnded, and a machine that stops under a native call (out of keys, a
// fault, the instruction limit) throws MachineStopped from Interrupt, so a test can catch them.
#pragma once

#include <cstdint>
#include <string>

namespace pc {
class Machine;
}

namespace platform::host {

struct ProgramEnded {
  uint8_t status = 0;
  bool resident = false;
  uint16_t paragraphs = 0;  // kept from the prefix, when resident
};

struct MachineStopped {
  int status = 0;
  std::string reason;
};

struct NativeProcess {
  uint16_t psp = 0;
  uint16_t dataSegment = 0;  // the same as psp for a tiny-model program
};

inline constexpr uint16_t kTransferBase = 0x0100;
inline constexpr uint16_t kTransferLimit = 0xF000;
inline constexpr uint16_t kStackTop = 0xFFFE;

// Points the seam at `machine` and loads the CPU with the process's segments and stack.
void Attach(pc::Machine* machine, const NativeProcess& process);
void Detach();
const NativeProcess& AttachedProcess();

}  // namespace platform::host
