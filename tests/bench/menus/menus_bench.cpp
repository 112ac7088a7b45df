// Cost of drawing the menu bar and its boxes on the DOS build: MENULOAD.COM runs in the virtual
// PC once without work and once with it, and the difference is divided by the units of work.
//
// Prints a table; never fails.
#include <cstdio>
#include <string>

#include "load_run.h"

namespace {

constexpr int kCount = 10;

struct Work {
  const char* name;
  const char* argument;
  const char* unit;
  double target;  // instructions per unit on a text buffer path; 0: none
};

// The goals are for drawing into a text buffer: the CGA path waits on the retrace, and through
// the BIOS every cell is a call.
bool HasTarget(const bench::OutputPath& path) {
  return !path.bios && path.adapter != pc::Adapter::kCga;
}

// MENULOAD.COM doing `work` `count` times on `path`; Esc typed whenever it waits for a key.
bench::LoadRun Load(const bench::OutputPath& path, const char* work, int count) {
  bench::LoadRun run = bench::OnPath("C:\\MENULOAD.COM", TORVANE_DOS_DIR, path, work, count);
  run.key = 0x011B;
  return run;
}

}  // namespace

int main() {
  const Work works[] = {
      {"bar of 6 titles (MenuBar)", "bar", "bar", 800},
      {"MenuStart + MenuEnd", "startend", "bar shown and removed", 0},
      {"box of 15 dropped, closed", "box", "box", 12000},
      {"highlight one option down", "step", "step", 0},
      {"MenuAsk of 15, Esc", "ask", "box", 0},
  };
  std::printf("Menu drawing on the DOS build (MENULOAD.COM in the virtual PC), per unit\n");
  std::printf("%-27s %-31s %14s %8s %10s %9s\n", "work", "path", "instructions", "INT 10h",
              "3DAh reads", "text r/w");
  for (const Work& work : works) {
    for (const bench::OutputPath& path : bench::kOutputPaths) {
      const bench::LoadCost unit =
          bench::PerUnit(Load(path, "none", kCount), Load(path, work.argument, kCount), kCount);
      if (!unit.ok) {
        std::printf("%-27s %-31s not measured: %s\n", work.name, path.name, unit.error.c_str());
        continue;
      }
      std::printf("%-27s %-31s %14.1f %8.2f %10.1f %9.2f  per %s", work.name, path.name,
                  unit.instructions, unit.serviceCalls, unit.statusReads, unit.textAccesses,
                  work.unit);
      if (work.target > 0 && HasTarget(path)) {
        std::printf("  (target <= %.0f: %s)", work.target,
                    unit.instructions <= work.target ? "met" : "NOT met");
      }
      std::printf("\n");
    }
  }
  return 0;
}
