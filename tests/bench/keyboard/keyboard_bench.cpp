// Cost of KbdGetC on the DOS build: KBDLOAD.COM runs in the virtual PC once without keys and once
// with them, and the difference is divided by the keys read. Emulated instructions are the
// library's own: the virtual PC's BIOS is native, so a keyboard call shows as its interrupt, not
// as the instructions a real BIOS would spend.
//
// Prints a table; never fails.
#include <cstdio>
#include <filesystem>
#include <string>

#include "pc/bios/keyboard.h"
#include "pc/dos/dos.h"
#include "pc/machine.h"

namespace {

constexpr int kKeys = 100;

// Types a small a whenever the program waits for a key.
struct EndlessKeys : pc::KeyFeed {
  bool OnWait(pc::Machine& machine, bool) override { return machine.keyboard().Type(0x1E61); }
};

struct Cost {
  bool ok = false;
  std::string error;
  double instructions = 0;
  double keyboardCalls = 0;
};

Cost Run(int macros, int keys, bool replay) {
  Cost cost;
  pc::MachineConfig config;
  pc::Machine machine(config);
  EndlessKeys feed;
  machine.keyboard().SetFeed(&feed);
  pc::DosConfig dosConfig;
  pc::DriveConfig drive;
  drive.letter = 'C';
  drive.folders = {std::filesystem::path(TORVANE_DOS_DIR)};
  dosConfig.drives.push_back(drive);
  dosConfig.currentDrive = 'C';
  pc::Dos dos(machine, dosConfig);
  uint64_t keyboardCalls = 0;
  machine.InstallService(0x16, [&keyboardCalls](pc::Machine& m) {
    ++keyboardCalls;
    m.keyboard().Service();
  });
  std::string tail = " " + std::to_string(macros) + " " + std::to_string(keys);
  if (replay) tail += " replay";
  if (!dos.StartProgram("C:\\KBDLOAD.COM", tail, &cost.error)) return cost;
  machine.Run();
  if (machine.stopReason() != pc::Stop::kExit || machine.exitStatus() != 0) {
    cost.error = "stopped: " + machine.stopMessage();
    return cost;
  }
  cost.ok = true;
  cost.instructions = double(machine.instructions());
  cost.keyboardCalls = double(keyboardCalls);
  return cost;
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
    const Cost base = Run(c.macros, 0, c.replay);
    const Cost loaded = Run(c.macros, kKeys, c.replay);
    if (!base.ok || !loaded.ok) {
      std::printf("%-28s not measured: %s\n", c.name,
                  (base.ok ? loaded.error : base.error).c_str());
      continue;
    }
    std::printf("%-28s %14.1f %8.2f\n", c.name, (loaded.instructions - base.instructions) / kKeys,
                (loaded.keyboardCalls - base.keyboardCalls) / kKeys);
  }
  return 0;
}
