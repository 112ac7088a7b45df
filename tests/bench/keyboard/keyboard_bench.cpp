// Cost of KbdGetC on the DOS build: KBDLOAD.COM runs in the virtual PC once without keys and once
// with them, and the difference is divided by the keys read. Keys are typed either one at a time
// when the program waits (each read then waits through polls) or ahead, the BIOS's buffer kept
// full (every key is then waiting when KbdGetC is called).
// Each figure is measured once more over SeaBIOS's VGA ROM in place of dospc's own INT 10h.
//
// Prints a table; never fails.
#include <cstdio>
#include <string>

#include "load_run.h"

namespace {

constexpr int kKeys = 100;

// KBDLOAD.COM reading `keys` keys with `macros` macros defined; a small a typed whenever it waits,
// or kept waiting.
bench::LoadRun Load(int macros, int keys, bool replay, bool fill,
                    const std::filesystem::path& rom) {
  std::string tail = " ";
  tail += std::to_string(macros);
  tail += ' ';
  tail += std::to_string(keys);
  if (replay) tail += " replay";
  return {.program = "C:\\KBDLOAD.COM",
          .tail = tail,
          .drive = TORVANE_DOS_DIR,
          .counted = bench::Counted::kKeyboard,
          .key = 0x1E61,
          .fillBuffer = fill,
          .videoRom = rom};
}

bench::LoadCost PerKey(int macros, bool replay, bool fill, const std::filesystem::path& rom) {
  return bench::PerUnit(Load(macros, 0, replay, fill, rom), Load(macros, kKeys, replay, fill, rom),
                        kKeys);
}

}  // namespace

int main() {
  const std::filesystem::path rom = bench::kSeaBiosVgaRom;
  struct Case {
    const char* name;
    int macros;
    bool replay;
    bool fill;
    int goal;  // 0: none
  };
  const Case cases[] = {
      {"waiting key, no macros", 0, false, true, 80},
      {"waiting key, 1 macro", 1, false, true, 0},
      {"waiting key, 10 macros", 10, false, true, 90},
      {"waiting key, 100 macros", 100, false, true, 100},
      {"key typed as it waits, no macros", 0, false, false, 0},
      {"key typed as it waits, 100 macros", 100, false, false, 0},
      {"replayed key, 100 macros", 100, true, false, 0},
  };
  std::printf("KbdGetC on the DOS build (KBDLOAD.COM in the virtual PC), per key\n");
  std::printf("%-36s %14s %8s %14s %8s\n", "key", "instructions", "INT 16h", "over VGA ROM",
              "goal");
  for (const Case& c : cases) {
    const bench::LoadCost key = PerKey(c.macros, c.replay, c.fill, {});
    if (!key.ok) {
      std::printf("%-36s not measured: %s\n", c.name, key.error.c_str());
      continue;
    }
    std::printf("%-36s %14.1f %8.2f", c.name, key.instructions, key.serviceCalls);
    if (!rom.empty()) {
      const bench::LoadCost overRom = PerKey(c.macros, c.replay, c.fill, rom);
      if (overRom.ok) {
        std::printf(" %14.1f", overRom.instructions);
      } else {
        std::printf(" not measured: %s", overRom.error.c_str());
      }
    } else {
      std::printf(" %14s", "-");
    }
    if (c.goal != 0) std::printf("   at most %d", c.goal);
    std::printf("\n");
  }
  return 0;
}
