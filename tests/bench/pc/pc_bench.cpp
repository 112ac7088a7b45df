// dospc's speed in emulated instructions per second (a tight loop, and a program that calls the
// BIOS for every character), and the bytes the terminal front-end writes per screen update.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "layouts/flags.h"
#include "pc/dos/dos.h"
#include "pc/dospc/session.h"
#include "pc/machine.h"
#include "pc/terminal/terminal.h"
#include "speed.h"

namespace fs = std::filesystem;

namespace {

void Speed(const char* what, const std::string& program, const std::string& keys, uint64_t limit) {
  bench::PrintSpeed(what, 40, PC_TEST_PROGRAMS, program, keys, limit);
}

void TerminalBytes() {
  pc::Machine machine;
  pc::DosConfig config;
  pc::Dos dos(machine, config);
  int in = open("/dev/null", O_RDONLY);
  int out = open("/dev/null", O_WRONLY);
  pc::TerminalFrontEnd terminal(in, out);
  terminal.Start(machine, dos);
  uint64_t full = terminal.bytesWritten();
  // One changed character and a moved cursor: what a keystroke's echo costs.
  machine.Write8(pc::Machine::Linear(0xB800, 0), 'A');
  terminal.OnWait(machine, true);
  uint64_t one = terminal.bytesWritten() - full;
  printf("terminal: full screen %llu bytes, one changed cell %llu bytes\n",
         static_cast<unsigned long long>(full), static_cast<unsigned long long>(one));
  close(in);
  close(out);
}

// Find-first in a folder of `files` files: a whole listing ("*.*", first and every next) and one
// plain name. The host time per listed entry stays flat as the folder grows (one stat each, one
// sidecar read per listing), and a plain name costs the same in any folder.
void FindFirstCost(int files) {
  const fs::path folder = fs::temp_directory_path() /
                          ("find-bench-" + std::to_string(getpid()) + "-" + std::to_string(files));
  fs::create_directories(folder);
  for (int i = 0; i < files; ++i) {
    std::string name = "F";
    name += std::to_string(i);
    name += ".DAT";
    std::ofstream(folder / name) << i;
  }
  {
    pc::Machine machine;
    pc::DosConfig config;
    pc::DriveConfig c;
    c.letter = 'C';
    c.folders = {folder};
    config.drives = {c};
    pc::Dos dos(machine, config);
    dos.CreateNativeProcess();
    constexpr uint16_t kSegment = 0x9000;
    const auto call = [&](uint16_t ax, uint16_t dx = 0, uint16_t cx = 0) {
      pc::Regs r;
      r.ax = ax;
      r.cx = cx;
      r.dx = dx;
      r.ds = kSegment;
      return !(machine.CallInterrupt(0x21, r) & layout::flags::kCarry);
    };
    const auto pattern = [&](const std::string& text) {
      for (size_t i = 0; i <= text.size(); ++i)
        machine.Write8(pc::Machine::Linear(kSegment, uint16_t(i)), i < text.size() ? text[i] : 0);
    };
    call(0x1A00, 0x0100);  // the DTA at 9000:0100
    constexpr int kRounds = 20;
    pattern("C:\\*.*");
    int listed = 0;
    auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < kRounds; ++round) {
      for (bool more = call(0x4E00); more; more = call(0x4F00)) ++listed;
    }
    const double listing =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    pattern("C:\\F7.DAT");
    start = std::chrono::steady_clock::now();
    int found = 0;
    for (int round = 0; round < kRounds * 10; ++round) found += call(0x4E00);
    const double plain =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    printf(
        "find-first, %5d files: listing %6.2f us per entry (%d listed), plain name %7.1f us "
        "(%d found)\n",
        files, listing * 1e6 / std::max(listed, 1), listed / kRounds, plain * 1e6 / (kRounds * 10),
        found / (kRounds * 10));
  }
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

// Host seconds per 100 million instructions of a guest that calls find first without end in a
// folder of 10,000 files: the instruction limit bounds the host's time only while each call is
// charged for the host work it does.
void FindFirstLoops() {
  constexpr int kFiles = 10000;
  constexpr uint64_t kInstructions = 100000000;
  const fs::path folder =
      fs::temp_directory_path() / ("find-loop-bench-" + std::to_string(getpid()));
  fs::create_directories(folder);
  fs::copy_file(fs::path(PC_TEST_PROGRAMS) / "FINDLOOP.COM", folder / "FINDLOOP.COM");
  for (int i = 0; i < kFiles; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%05d.DAT", i);
    std::ofstream(folder / name) << i;
  }
  for (const char* pattern : {"*.*", "*.ZZZ", "F09999.DAT", "LONGNA~1.TXT"}) {
    pc::RunOptions o;
    o.program = "C:\\FINDLOOP.COM";
    o.args = {pattern};
    o.keys = "";
    o.maxInstructions = kInstructions;
    o.drives.push_back({.letter = 'C', .folders = {folder}});
    const auto start = std::chrono::steady_clock::now();
    const pc::RunResult r = pc::Run(o);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    printf("find-first loop on %-12s in %d files: %6.2f host s per 100 million instructions\n",
           pattern, kFiles, seconds * 1e8 / double(std::max<uint64_t>(r.instructions, 1)));
  }
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

}  // namespace

int main() {
  Speed("tight loop (LOOP.COM)", "C:\\LOOP.COM", "", 20000000);
  std::string keys;
  for (int i = 0; i < 2000; ++i) keys += "x";
  Speed("keys and teletype (KEYS.COM, 2000 keys)", "C:\\KEYS.COM", keys + "<Esc>", 0);
  TerminalBytes();
  // O(N) host calls for a listing, O(1) for a plain name: flat figures across the sizes.
  for (const int files : {100, 1000, 5000}) FindFirstCost(files);
  FindFirstLoops();
  return 0;
}
