// dospc's CPU beside DOSBox's normal core on a tight loop and a copy loop (SPEEDLP.COM), and
// beside the CPU library alone (flat memory, an empty per-instruction handler), which bounds what
// dospc can reach: emulated instructions per second of wall time, each from a short and a long
// run whose difference cancels the start-up, the best of several rounds. DOSBox runs the same
// instructions as dospc between the two lengths, so dospc's count serves for both. Prints and
// never fails.
//
//   cpu_speed [rounds]      (default 3; scripts/compare-dosbox and scripts/bench run it)
#include <x86emu.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dosbox.h"
#include "pc/dospc/session.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr char kShort = '1', kLong = '9';  // the loops' lengths, in units of SPEEDLP.COM

struct Run {
  double seconds = 0;
  uint64_t instructions = 0;
};

double Since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

Run Dospc(char loop, char length) {
  pc::RunOptions o;
  o.program = "C:\\SPEEDLP.COM";
  o.args = {std::string(1, loop), std::string(1, length)};
  o.keys = "";
  o.maxInstructions = 0;
  o.drives.push_back({.letter = 'C', .folders = {PC_TEST_PROGRAMS}, .readOnly = true});
  const auto start = Clock::now();
  const pc::RunResult r = pc::Run(o);
  return {Since(start), r.instructions};
}

// The CPU library with nothing of dospc: memory one flat array, no per-instruction work, INT 21h
// the end.
std::vector<uint8_t> flatMemory;

unsigned FlatMemIo(x86emu_t*, uint32_t addr, uint32_t* val, unsigned type) {
  const unsigned size = type & 0xFF;
  const size_t bytes = size == X86EMU_MEMIO_16 ? 2 : size == X86EMU_MEMIO_32 ? 4 : 1;
  if (addr + bytes > flatMemory.size()) return 1;
  switch (type & ~0xFFu) {
    case X86EMU_MEMIO_R:
    case X86EMU_MEMIO_X:
      *val = 0;
      std::memcpy(val, &flatMemory[addr], bytes);
      return 0;
    case X86EMU_MEMIO_W:
      std::memcpy(&flatMemory[addr], val, bytes);
      return 0;
    default:
      *val = 0xFFFFFFFF;
      return 0;
  }
}

int NoCodeCheck(x86emu_t*) {
  return 0;
}

int EndAtInt21(x86emu_t* emu, uint8_t number, unsigned) {
  if (number != 0x21) return 0;
  x86emu_stop(emu);
  return 1;
}

Run LibraryAlone(char loop, char length) {
  constexpr uint16_t kSegment = 0x1000;
  constexpr uint32_t kBase = uint32_t(kSegment) << 4;
  flatMemory.assign(0x110000, 0);
  std::ifstream in(fs::path(PC_TEST_PROGRAMS) / "SPEEDLP.COM", std::ios::binary);
  const std::vector<char> program((std::istreambuf_iterator<char>(in)), {});
  std::memcpy(&flatMemory[kBase + 0x100], program.data(), program.size());
  const char tail[] = {' ', loop, ' ', length, '\r'};
  flatMemory[kBase + 0x80] = sizeof tail - 1;
  std::memcpy(&flatMemory[kBase + 0x81], tail, sizeof tail);
  x86emu_t* emu = x86emu_new(X86EMU_PERM_RWX, X86EMU_PERM_RW);
  x86emu_set_memio_handler(emu, FlatMemIo);
  x86emu_set_code_handler(emu, NoCodeCheck);
  x86emu_set_intr_handler(emu, EndAtInt21);
  for (int s = 0; s < 4; ++s) x86emu_set_seg_register(emu, emu->x86.seg + s, kSegment);
  emu->x86.R_EIP = 0x100;
  emu->x86.R_ESP = 0xFFFE;
  const auto start = Clock::now();
  x86emu_run(emu, 0);
  const Run run{Since(start), emu->x86.R_TSC};
  x86emu_done(emu);
  return run;
}

double DosboxSeconds(char loop, char length) {
  dosbox::Scenario s;
  s.core = "normal";
  s.mounts = {{'C', PC_TEST_PROGRAMS}};
  s.command = std::string("C:\\SPEEDLP.COM ") + loop + ' ' + length;
  s.timeout = std::chrono::seconds(120);
  const auto start = Clock::now();
  const dosbox::Result r = dosbox::Run(s);
  const double seconds = Since(start);
  if (!r.finished || r.exitCode != 0) std::printf("  DOSBox run: exit code %d\n", r.exitCode);
  return seconds;
}

// Millions of instructions a second between the short and the long run.
double Rate(uint64_t instructions, double seconds) {
  return seconds > 0 ? double(instructions) / seconds / 1e6 : 0;
}

void Compare(const char* what, char loop, int rounds, bool withDosbox) {
  double dospc = 0, alone = 0, dosbox = 0;
  uint64_t instructions = 0;
  for (int i = 0; i < rounds; ++i) {  // interleaved, so all see the same machine load
    const Run a = Dospc(loop, kShort), b = Dospc(loop, kLong);
    instructions = b.instructions - a.instructions;
    dospc = std::max(dospc, Rate(instructions, b.seconds - a.seconds));
    const Run c = LibraryAlone(loop, kShort), d = LibraryAlone(loop, kLong);
    alone = std::max(alone, Rate(d.instructions - c.instructions, d.seconds - c.seconds));
    if (withDosbox) {
      const double e = DosboxSeconds(loop, kShort), f = DosboxSeconds(loop, kLong);
      dosbox = std::max(dosbox, Rate(instructions, f - e));
    }
  }
  std::printf("%s, best of %d rounds (%.1f M instructions between the two lengths)\n", what, rounds,
              double(instructions) / 1e6);
  std::printf("  dospc                %7.1f M instructions/s\n", dospc);
  std::printf(
      "  CPU library alone    %7.1f M instructions/s  dospc's own layers cost %.0f %%"
      " (goal at most 10 %%)\n",
      alone, dospc > 0 ? (alone / dospc - 1) * 100 : 0.0);
  if (withDosbox) {
    std::printf(
        "  DOSBox normal core   %7.1f M instructions/s  ratio %.2f x (goal at least 0.8 x)\n",
        dosbox, dosbox > 0 ? dospc / dosbox : 0.0);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const bool withDosbox = dosbox::Available();
  if (!withDosbox) std::printf("DOSBox is not installed: dospc and the CPU library only\n");
  Compare("tight loop (SPEEDLP T)", 'T', rounds, withDosbox);
  Compare("copy loop (SPEEDLP C)", 'C', rounds, withDosbox);
  return 0;
}
