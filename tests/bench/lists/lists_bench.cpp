// Cost of StrLstGet on the DOS build: LSTLOAD.COM runs in the virtual PC once without look-ups
// and once with them, and the difference is divided by the look-ups made. A cost per look-up that
// does not grow with the list is a step that does not walk from the head.
//
// Each figure is measured once more over SeaBIOS's VGA ROM in place of dospc's own INT 10h.
//
// Prints a table; never fails.
#include <cstdio>
#include <string>

#include "load_run.h"

namespace {

constexpr int kRounds = 4;
constexpr int kWindow = 20;

bench::LoadRun Load(int entries, const char* work, const std::filesystem::path& rom) {
  // A piece at a time: GCC 12 at -O3 takes " " + to_string(entries) for an overlapping copy.
  std::string tail = " ";
  tail += std::to_string(entries);
  tail += ' ';
  tail += std::to_string(kRounds);
  tail += ' ';
  tail += work;
  return {.program = "C:\\LSTLOAD.COM", .tail = tail, .drive = TORVANE_DOS_DIR, .videoRom = rom};
}

}  // namespace

int main() {
  const std::filesystem::path rom = bench::kSeaBiosVgaRom;
  struct Case {
    const char* name;
    const char* work;
    int entries;
  };
  const Case cases[] = {
      {"in order", "walk", 40},
      {"in order", "walk", 400},
      {"window of 20 scrolled by one", "scroll", 40},
      {"window of 20 scrolled by one", "scroll", 400},
  };
  std::printf("StrLstGet on the DOS build (LSTLOAD.COM in the virtual PC), per look-up\n");
  std::printf("%-30s %8s %14s %14s\n", "look-ups", "entries", "instructions", "over VGA ROM");
  double perStep[4] = {};
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const int lookUps =
        kRounds * (std::string(c.work) == "walk" ? c.entries : (c.entries - kWindow + 1) * kWindow);
    const bench::LoadCost cost =
        bench::PerUnit(Load(c.entries, "none", {}), Load(c.entries, c.work, {}), lookUps);
    if (!cost.ok) {
      std::printf("%-30s %8d not measured: %s\n", c.name, c.entries, cost.error.c_str());
      continue;
    }
    perStep[i] = cost.instructions;
    std::printf("%-30s %8d %14.1f", c.name, c.entries, cost.instructions);
    {
      const bench::LoadCost overRom =
          bench::PerUnit(Load(c.entries, "none", rom), Load(c.entries, c.work, rom), lookUps);
      if (overRom.ok) {
        std::printf(" %14.1f", overRom.instructions);
      } else {
        std::printf(" not measured: %s", overRom.error.c_str());
      }
    }
    std::printf("\n");
  }
  std::printf(
      "\nStrLstGet walking a list in order against its goal (O(1) a step: no more for 400 "
      "entries than for 40)\n");
  std::printf("  40 entries %.1f, 400 entries %.1f a step: %s\n", perStep[0], perStep[1],
              perStep[1] <= perStep[0] * 1.1 ? "O(1)" : "grows with the list");
  return 0;
}
