// Cost of the command sheets, measured on the DOS build: SHTLOAD.COM runs in the virtual PC once
// with the setup alone and once with the work, and the difference is divided by the units of
// work done.
//
// Prints a table; never fails.
#include <cstdio>
#include <filesystem>
#include <string>

#include "load_run.h"
#include "test_files.h"

namespace fs = std::filesystem;

namespace {

// SHTLOAD.COM doing `work` `count` times on `adapter`.
struct Display {
  const char* name;
  pc::Adapter adapter;
  bool seaBios;
};

bench::LoadRun Load(const fs::path& drive, const Display& display, const std::string& work,
                    int count) {
  bench::LoadRun run;
  run.program = "C:\\SHTLOAD.COM";
  run.tail = " " + work + " " + std::to_string(count);
  run.drive = drive;
  run.adapter = display.adapter;
  if (display.seaBios) run.videoRom = bench::kSeaBiosVgaRom;
  return run;
}

}  // namespace

int main() {
  // The program and its text library on a drive of their own.
  const test_files::ScratchFolder scratch("torvane-sheets-bench");
  const fs::path& drive = scratch.path();
  fs::copy_file(fs::path(TORVANE_DOS_DIR) / "SHTLOAD.COM", drive / "SHTLOAD.COM",
                fs::copy_options::overwrite_existing);
  fs::copy_file(BENCH_LIBRARY, drive / "BENCH.LIB", fs::copy_options::overwrite_existing);

  struct Work {
    const char* name;
    const char* argument;
    int count;
    const char* unit;
    double target;       // instructions per unit
    double callsTarget;  // INT 10h calls per unit; 0: none
  };
  const Work works[] = {
      {"scan and draw the copy sheet", "show", 10, "sheet", 10000, 0},
      {"move the pointer one answer", "point", 20, "move", 800, 0},
      {"scroll a 40-entry list by one", "scroll", 30, "move", 2500, 6},
  };
  // The goals are for drawing into a text buffer; the CGA's waits on the retrace are its own.
  const Display displays[] = {{"VGA", pc::Adapter::kVga, false},
                              {"CGA", pc::Adapter::kCga, false},
                              {"MDA", pc::Adapter::kMda, false},
                              {"VGA, SeaBIOS VGA ROM", pc::Adapter::kVga, true}};
  std::printf("Command sheet cost on the DOS build (SHTLOAD.COM in the virtual PC), per unit\n");
  std::printf("%-32s %-20s %14s %9s\n", "work", "", "instructions", "INT 10h");
  for (const Work& work : works) {
    for (const Display& display : displays) {
      const bench::LoadCost unit =
          bench::PerUnit(Load(drive, display, work.argument, 0),
                         Load(drive, display, work.argument, work.count), work.count);
      if (!unit.ok) {
        std::printf("%-32s %-20s not measured: %s\n", work.name, display.name, unit.error.c_str());
        continue;
      }
      std::printf("%-32s %-20s %14.0f %9.1f  per %s", work.name, display.name, unit.instructions,
                  unit.serviceCalls, work.unit);
      if (display.adapter != pc::Adapter::kCga) {
        const bool met = unit.instructions <= work.target &&
                         (work.callsTarget == 0 || unit.serviceCalls <= work.callsTarget);
        std::printf("  (target <= %.0f", work.target);
        if (work.callsTarget > 0) std::printf(", INT 10h <= %.0f", work.callsTarget);
        std::printf(": %s)", met ? "met" : "NOT met");
      }
      std::printf("\n");
    }
  }
  return 0;
}
