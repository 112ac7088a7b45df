// Host (processor) time per 100 million instructions counted, for a program that calls one native
// service without end (SVCLOOP.COM, a letter for each service group) and for the costly chain of
// memory blocks (MCBFILL.COM). The count is what the instruction limit bounds: the services
// count their work, so the figures stay near a plain loop's (LOOP.COM, first) however much work
// a call asks for.
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "pc/dospc/session.h"

namespace fs = std::filesystem;

namespace {

const fs::path kPrograms = PC_TEST_PROGRAMS;

// The host time this process has had, in seconds: the machine's work, whatever else runs.
double HostSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void Cost(const fs::path& drive, const char* what, const std::string& program,
          const std::string& letter, uint64_t limit) {
  pc::RunOptions o;
  o.program = "C:\\" + program;
  if (!letter.empty()) o.args = {letter};
  o.keys = "";
  o.maxInstructions = limit;
  o.drives.push_back({.letter = 'C', .folders = {drive}});
  const double start = HostSeconds();
  const pc::RunResult r = pc::Run(o);
  const double seconds = HostSeconds() - start;
  std::printf("%-44s %6.2f s per 100 M instructions (%llu run%s)\n", what,
              seconds * 1e8 / double(std::max<uint64_t>(r.instructions, 1)),
              static_cast<unsigned long long>(r.instructions),
              r.error.empty() ? ", ended early" : "");
}

}  // namespace

int main() {
  std::string pattern = (fs::temp_directory_path() / "service-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return 1;
  const fs::path drive = pattern;
  for (const char* name : {"LOOP.COM", "SVCLOOP.COM", "EXIT42.COM", "MCBFILL.COM"}) {
    fs::copy_file(kPrograms / name, drive / name);
  }
  constexpr uint64_t kLimit = 20'000'000;
  Cost(drive, "a plain loop (LOOP.COM)", "LOOP.COM", "", kLimit);
  const struct {
    const char* letter;
    const char* what;
  } groups[] = {
      {"d", "DOS call, nothing else (21h 30h)"},
      {"c", "console, 2,000 characters (21h 09h)"},
      {"r", "file read, 64 KiB (21h 3Fh)"},
      {"w", "file write, 64 KiB (21h 40h)"},
      {"o", "open and close (21h 3Dh, 3Eh)"},
      {"h", "open, 65,535 handles and none free (21h 3Dh)"},
      {"a", "attributes (21h 43h)"},
      {"m", "one block taken and freed (21h 48h, 49h)"},
      {"x", "EXEC of a program that ends (21h 4Bh)"},
      {"n", "country information (21h 65h)"},
      {"v", "video teletype (10h 0Eh)"},
      {"b", "video, 2,000 cells (10h 09h)"},
      {"s", "video, the screen scrolled (10h 06h)"},
      {"e", "video, mode 3 set (10h 00h)"},
      {"k", "keyboard shift flags (16h 02h)"},
      {"t", "tick count (1Ah 00h)"},
  };
  for (const auto& g : groups) Cost(drive, g.what, "SVCLOOP.COM", g.letter, kLimit);
  Cost(drive, "memory chain of 18,000 blocks (21h 48h)", "MCBFILL.COM", "", kLimit);
  std::error_code ignored;
  fs::remove_all(drive, ignored);
  return 0;
}
