// Cost of the command sheets, measured on the DOS build: SHTLOAD.COM runs in the virtual PC once
// with the setup alone and once with the work, and the difference is divided by the units of
// work done. Emulated instructions are the library's own: the virtual PC's BIOS is native, so a
// BIOS call shows as its interrupt, not as the instructions a real BIOS would spend.
//
// Prints a table; never fails.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "pc/bios/video.h"
#include "pc/dos/dos.h"
#include "pc/machine.h"

namespace fs = std::filesystem;

namespace {

struct Cost {
  bool ok = false;
  std::string error;
  double instructions = 0;
  double interrupts = 0;
};

Cost Run(const fs::path& drive, pc::Adapter adapter, const std::string& work, int count) {
  Cost cost;
  pc::MachineConfig config;
  config.adapter = adapter;
  pc::Machine machine(config);
  pc::DosConfig dosConfig;
  pc::DriveConfig c;
  c.letter = 'C';
  c.folders = {drive};
  dosConfig.drives.push_back(c);
  dosConfig.currentDrive = 'C';
  pc::Dos dos(machine, dosConfig);
  uint64_t videoCalls = 0;
  machine.InstallService(0x10, [&videoCalls](pc::Machine& m) {
    ++videoCalls;
    m.video().Service();
  });
  const std::string tail = " " + work + " " + std::to_string(count);
  if (!dos.StartProgram("C:\\SHTLOAD.COM", tail, &cost.error)) return cost;
  machine.Run();
  if (machine.stopReason() != pc::Stop::kExit || machine.exitStatus() != 0) {
    cost.error =
        "stopped: " + machine.stopMessage() + " status " + std::to_string(machine.exitStatus());
    return cost;
  }
  cost.ok = true;
  cost.instructions = double(machine.instructions());
  cost.interrupts = double(videoCalls);
  return cost;
}

}  // namespace

int main() {
  // The program and its text library on a drive of their own.
  const fs::path drive =
      fs::temp_directory_path() / ("torvane-sheets-bench-" + std::to_string(::getpid()));
  fs::create_directories(drive);
  fs::copy_file(fs::path(TORVANE_DOS_DIR) / "SHTLOAD.COM", drive / "SHTLOAD.COM",
                fs::copy_options::overwrite_existing);
  fs::copy_file(BENCH_LIBRARY, drive / "BENCH.LIB", fs::copy_options::overwrite_existing);

  struct Work {
    const char* name;
    const char* argument;
    int count;
    const char* unit;
  };
  const Work works[] = {
      {"scan and draw the copy sheet", "show", 10, "sheet"},
      {"move the pointer one answer", "point", 20, "move"},
      {"scroll a 40-entry list by one", "scroll", 30, "move"},
  };
  struct Display {
    const char* name;
    pc::Adapter adapter;
  };
  const Display displays[] = {
      {"VGA", pc::Adapter::kVga}, {"CGA", pc::Adapter::kCga}, {"MDA", pc::Adapter::kMda}};
  std::printf("Command sheet cost on the DOS build (SHTLOAD.COM in the virtual PC), per unit\n");
  std::printf("%-32s %-5s %14s %9s\n", "work", "", "instructions", "INT 10h");
  for (const Work& work : works) {
    for (const Display& display : displays) {
      const Cost base = Run(drive, display.adapter, work.argument, 0);
      const Cost loaded = Run(drive, display.adapter, work.argument, work.count);
      if (!base.ok || !loaded.ok) {
        std::printf("%-32s %-5s not measured: %s\n", work.name, display.name,
                    (base.ok ? loaded.error : base.error).c_str());
        continue;
      }
      std::printf("%-32s %-5s %14.0f %9.1f  per %s\n", work.name, display.name,
                  (loaded.instructions - base.instructions) / work.count,
                  (loaded.interrupts - base.interrupts) / work.count, work.unit);
    }
  }
  std::error_code ignored;
  fs::remove_all(drive, ignored);
  return 0;
}
