// Cost of the screen layer's output paths, measured on the DOS build: SCNLOAD.COM runs in the
// virtual PC once without work and once with it, and the difference is divided by the units of
// work done. Emulated instructions are the library's own: the virtual PC's BIOS is native, so a
// BIOS call shows as its interrupt, not as the instructions a real BIOS would spend.
//
// Prints a table; never fails.
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "layouts/ports.h"
#include "pc/dos/dos.h"
#include "pc/machine.h"
#include "pc/video/video_bios.h"

namespace {

struct Path {
  const char* name;
  pc::Adapter adapter;
  bool bios;
};

struct Work {
  const char* name;
  const char* argument;
  int count;
  int unitsPerCount;
  const char* unit;
};

struct Cost {
  bool ok = false;
  std::string error;
  double instructions = 0;
  double interrupts = 0;
  double statusReads = 0;
  double flagChanges = 0;
  double textAccesses = 0;
};

Cost Run(const Path& path, const char* work, int count) {
  Cost cost;
  pc::MachineConfig config;
  config.adapter = path.adapter;
  config.logging = true;
  config.logLimit = size_t{1} << 26;
  pc::Machine machine(config);
  pc::DosConfig dosConfig;
  pc::DriveConfig drive;
  drive.letter = 'C';
  drive.folders = {std::filesystem::path(TORVANE_DOS_DIR)};
  dosConfig.drives.push_back(drive);
  dosConfig.currentDrive = 'C';
  pc::Dos dos(machine, dosConfig);
  // The program reaches the BIOS by a far call through the vector, which the interrupt log does
  // not see; count the video service's entries instead.
  uint64_t videoCalls = 0;
  machine.InstallService(0x10, [&videoCalls](pc::Machine& m) {
    ++videoCalls;
    m.video().Service();
  });
  std::string tail = std::string(" ") + work + " " + std::to_string(count);
  if (path.bios) tail += " bios";
  if (!dos.StartProgram("C:\\SCNLOAD.COM", tail, &cost.error)) return cost;
  machine.Run();
  if (machine.stopReason() != pc::Stop::kExit || machine.exitStatus() != 0) {
    cost.error = "stopped: " + machine.stopMessage();
    return cost;
  }
  cost.ok = true;
  cost.instructions = double(machine.instructions());
  cost.interrupts = double(videoCalls);
  for (const pc::PortRecord& r : machine.portLog()) {
    if (!r.write && r.port == layout::port::kColorStatus) ++cost.statusReads;
  }
  cost.flagChanges = double(machine.flagEvents().size());
  cost.textAccesses = double(machine.display().accesses().size());
  return cost;
}

}  // namespace

int main() {
  const Path paths[] = {
      {"colour memory (VGA)", pc::Adapter::kVga, false},
      {"CGA, in step with the retrace", pc::Adapter::kCga, false},
      {"monochrome memory (MDA)", pc::Adapter::kMda, false},
      {"BIOS (VGA, UseBios)", pc::Adapter::kVga, true},
  };
  const Work works[] = {
      {"ScnOutS", "outs", 25, 64, "glyph"},
      {"hand-written store loop", "storeloop", 25, 64, "glyph"},
      {"ScnSave + ScnRestore", "save", 2, 1, "full screen"},
      {"_ScnRvs", "rvs", 2, 1, "full screen"},
      {"ScnClrBox(0, 0, 24, 79)", "clrbox", 2, 1, "box"},
  };
  std::map<std::string, double> perGlyph;
  std::printf("Screen layer cost on the DOS build (SCNLOAD.COM in the virtual PC), per unit\n");
  std::printf("%-26s %-31s %14s %8s %10s %8s %9s\n", "work", "path", "instructions", "INT 10h",
              "3DAh reads", "cli/sti", "text r/w");
  for (const Work& work : works) {
    for (const Path& path : paths) {
      // Save, reversal and boxes are measured on colour memory, the CGA and the BIOS.
      const std::string argument = work.argument;
      if (argument != "outs" && argument != "storeloop" && path.adapter == pc::Adapter::kMda)
        continue;
      // The store loop is the yardstick of the direct colour and monochrome paths only.
      if (argument == "storeloop" && (path.bios || path.adapter == pc::Adapter::kCga)) continue;
      const Cost base = Run(path, "none", work.count);
      const Cost loaded = Run(path, work.argument, work.count);
      if (!base.ok || !loaded.ok) {
        std::printf("%-26s %-31s not measured: %s\n", work.name, path.name,
                    (base.ok ? loaded.error : base.error).c_str());
        continue;
      }
      const double units = double(work.count) * work.unitsPerCount;
      perGlyph[argument + "/" + path.name] = (loaded.instructions - base.instructions) / units;
      std::printf("%-26s %-31s %14.1f %8.2f %10.1f %8.2f %9.2f  per %s\n", work.name, path.name,
                  (loaded.instructions - base.instructions) / units,
                  (loaded.interrupts - base.interrupts) / units,
                  (loaded.statusReads - base.statusReads) / units,
                  (loaded.flagChanges - base.flagChanges) / units,
                  (loaded.textAccesses - base.textAccesses) / units, work.unit);
    }
  }

  // The goals, next to what was measured; instructions per glyph, cursor hidden.
  std::printf("\nScnOutS per glyph against its goals\n");
  const auto figure = [&](const std::string& key) {
    const auto it = perGlyph.find(key);
    return it == perGlyph.end() ? -1.0 : it->second;
  };
  for (const char* path : {"colour memory (VGA)", "monochrome memory (MDA)"}) {
    const double outs = figure(std::string("outs/") + path);
    const double loop = figure(std::string("storeloop/") + path);
    std::printf(
        "  %-31s %6.1f  (goal at most 12)   %5.2f x the store loop's %.1f (goal at most 3.5 x)\n",
        path, outs, loop > 0 ? outs / loop : 0.0, loop);
  }
  std::printf("  %-31s %6.1f  (goal at most 140)\n", "CGA, in step with the retrace",
              figure("outs/CGA, in step with the retrace"));
  std::printf("  %-31s %6.1f  (goal no more than the 446.4 before the store loop)\n",
              "BIOS (VGA, UseBios)", figure("outs/BIOS (VGA, UseBios)"));
  return 0;
}
