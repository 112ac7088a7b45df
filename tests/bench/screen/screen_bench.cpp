// Cost of the screen layer's output paths, measured on the DOS build: SCNLOAD.COM runs in the
// virtual PC once without work and once with it, and the difference is divided by the units of
// work done. Emulated instructions are the library's own: the virtual PC's BIOS is native, so a
// BIOS call shows as its interrupt, not as the instructions a real BIOS would spend.
//
// Prints a table; never fails.
#include <cstdio>
#include <map>
#include <string>

#include "load_run.h"

namespace {

struct Work {
  const char* name;
  const char* argument;
  int count;
  int unitsPerCount;
  const char* unit;
};

// SCNLOAD.COM doing `work` `count` times on `path`.
bench::LoadRun Load(const bench::OutputPath& path, const char* work, int count) {
  return bench::OnPath("C:\\SCNLOAD.COM", TORVANE_DOS_DIR, path, work, count);
}

}  // namespace

int main() {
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
    for (const bench::OutputPath& path : bench::kOutputPaths) {
      // Reversal and boxes are measured on colour memory, the CGA and the BIOS.
      const std::string argument = work.argument;
      if ((argument == "rvs" || argument == "clrbox") && path.adapter == pc::Adapter::kMda)
        continue;
      // The store loop is the yardstick of the direct colour and monochrome paths only.
      if (argument == "storeloop" && (path.bios || path.adapter == pc::Adapter::kCga)) continue;
      const bench::LoadCost unit =
          bench::PerUnit(Load(path, "none", work.count), Load(path, work.argument, work.count),
                         work.count * work.unitsPerCount);
      if (!unit.ok) {
        std::printf("%-26s %-31s not measured: %s\n", work.name, path.name, unit.error.c_str());
        continue;
      }
      perGlyph[argument + "/" + path.name] = unit.instructions;
      std::printf("%-26s %-31s %14.1f %8.2f %10.1f %8.2f %9.2f  per %s\n", work.name, path.name,
                  unit.instructions, unit.serviceCalls, unit.statusReads, unit.flagChanges,
                  unit.textAccesses, work.unit);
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

  std::printf("\nScnSave + ScnRestore of the whole screen against its goal (at most 6,000)\n");
  for (const char* path :
       {"colour memory (VGA)", "monochrome memory (MDA)", "colour memory, SeaBIOS VGA ROM"}) {
    std::printf("  %-31s %9.1f\n", path, figure(std::string("save/") + path));
  }
  return 0;
}
