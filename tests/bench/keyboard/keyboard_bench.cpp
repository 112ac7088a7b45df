// Cost of KbdGetC on the DOS build: KBDLOAD.COM runs in the virtual PC once without keys and once
// with them, and the difference is divided by the keys read.
//
// Prints a table; never fails.
#include <cstdio>
#include <string>

#include "load_run.h"

namespace {

constexpr int kKeys = 100;

// KBDLOAD.COM reading `keys` keys with `macros` macros defined; a small a typed whenever it waits.
bench::LoadRun Load(int macros, int keys, bool replay) {
  std::string tail = " ";
  tail += std::to_string(macros);
  tail += ' ';
  tail += std::to_string(keys);
  if (replay) tail += " replay";
  return {.program = "C:\\KBDLOAD.COM",
          .tail = tail,
          .drive = TORVANE_DOS_DIR,
          .counted = bench::Counted::kKeyboard,
          .key = 0x1E61};
}

}  // namespace

int main() {
  struct Case {
    const char* name;
    int macros;
    bool replay;
  };
  const Case cases[] = {
      {"typed key, no macros", 0, false},
      {"typed key, 10 macros", 10, false},
      {"typed key, 100 macros", 100, false},
      {"replayed key, 100 macros", 100, true},
  };
  std::printf("KbdGetC on the DOS build (KBDLOAD.COM in the virtual PC), per key\n");
  std::printf("%-28s %14s %8s\n", "key", "instructions", "INT 16h");
  for (const Case& c : cases) {
    const bench::LoadCost key =
        bench::PerUnit(Load(c.macros, 0, c.replay), Load(c.macros, kKeys, c.replay), kKeys);
    if (!key.ok) {
      std::printf("%-28s not measured: %s\n", c.name, key.error.c_str());
      continue;
    }
    std::printf("%-28s %14.1f %8.2f\n", c.name, key.instructions, key.serviceCalls);
  }
  return 0;
}
