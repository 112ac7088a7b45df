// dospc's speed in emulated instructions per second (a tight loop, and a program that calls the
// BIOS for every character), and the bytes the terminal front-end writes per screen update.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "pc/session.h"
#include "pc/terminal/terminal.h"

namespace fs = std::filesystem;

namespace {

void Speed(const char* what, const std::string& program, const std::string& keys, uint64_t limit) {
  pc::RunOptions o;
  o.program = program;
  o.keys = keys;
  o.maxInstructions = limit;
  o.drives.push_back({.letter = 'C', .folders = {PC_TEST_PROGRAMS}, .readOnly = true});
  auto start = std::chrono::steady_clock::now();
  pc::RunResult r = pc::Run(o);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  printf("%-40s %12llu instructions %8.3f s %8.2f M instructions/s\n", what,
         static_cast<unsigned long long>(r.instructions), seconds,
         double(r.instructions) / seconds / 1e6);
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

}  // namespace

int main() {
  Speed("tight loop (LOOP.COM)", "C:\\LOOP.COM", "", 20000000);
  std::string keys;
  for (int i = 0; i < 2000; ++i) keys += "x";
  Speed("keys and teletype (KEYS.COM, 2000 keys)", "C:\\KEYS.COM", keys + "<Esc>", 0);
  TerminalBytes();
  return 0;
}
