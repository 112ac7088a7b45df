// A virtual PC with DOS on which a test runs the real-mode resident programs and then issues
// interrupts as a caller would, with every register and flag of its choosing.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "pc/dos/dos.h"
#include "pc/machine.h"
#include "virtual_pc.h"

namespace resident_test {

// How a DOS program ended.
struct ProgramEnd {
  pc::Stop stop = pc::Stop::kNone;
  int status = -1;
  uint16_t psp = 0;
  std::string output;  // standard output and standard error, as written during the run
};

// A memory control block as DOS keeps it in front of every block.
struct MemoryBlock {
  uint8_t kind = 0;  // 'M', or 'Z' for the last
  uint16_t owner = 0;
  uint16_t paragraphs = 0;
};

// The addresses of a linked DOS program's symbols, read from the map file the link wrote.
std::map<std::string, uint16_t> ReadLinkMap(const std::string& path);

class ResidentPcTest : public VirtualPcTest {
 protected:
  // Copies build/dos/<name> onto C:\ and runs it to its end with `tail` as its command line. The
  // CPU state of the native process is put back afterwards.
  ProgramEnd RunDosProgram(const std::string& name, const std::string& tail = "");
  // The same for a program already in C:\.
  ProgramEnd RunProgramOnC(const std::string& name, const std::string& tail = "");

  MemoryBlock BlockOf(uint16_t segment) const;

  // Issues INT `number` from a caller whose CPU holds `in` (its SS:ESP replaced by a stack of
  // the native process) and returns the CPU as the interrupt left it.
  pc::CpuState Issue(uint8_t number, pc::CpuState in);
  uint16_t callerStackSegment() const;
  static constexpr uint16_t kCallerStackTop = 0xFE00;

  // Every register, the flags and the caller's stack after an interrupt issued with `expected`
  // are as `expected` has them.
  void ExpectCallerStateBack(const pc::CpuState& expected, const pc::CpuState& out) const;

  // A snapshot of the first megabyte.
  std::vector<uint8_t> Memory() const;
};

// A CPU state with distinct values in every register, so a register that a call clobbers shows.
pc::CpuState Marked(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0,
                    uint16_t flags = 0x0202);

}  // namespace resident_test
