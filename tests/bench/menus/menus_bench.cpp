// Cost of drawing the menu bar and its boxes on the DOS build: MENULOAD.COM runs in the virtual
// PC once without work and once with it, and the difference is divided by the units of work.
// Emulated instructions are the library's own: the virtual PC's BIOS is native, so a BIOS call
// shows as its interrupt, not as the instructions a real BIOS would spend.
//
// Prints a table; never fails.
#include <cstdio>
#include <filesystem>
#include <string>

#include "pc/bios/keyboard.h"
#include "pc/bios/video.h"
#include "pc/dos/dos.h"
#include "pc/machine.h"

namespace {

constexpr int kCount = 10;

struct Path {
  const char* name;
  pc::Adapter adapter;
  bool bios;
};

struct Work {
  const char* name;
  const char* argument;
  const char* unit;
};

// Types Esc whenever the program waits for a key.
struct EndlessEscape : pc::KeyFeed {
  bool OnWait(pc::Machine& machine, bool) override { return machine.keyboard().Type(0x011B); }
};

struct Cost {
  bool ok = false;
  std::string error;
  double instructions = 0;
  double videoCalls = 0;
  double statusReads = 0;
  double textAccesses = 0;
};

Cost Run(const Path& path, const char* work, int count) {
  Cost cost;
  pc::MachineConfig config;
  config.adapter = path.adapter;
  config.logging = true;
  config.logLimit = size_t{1} << 26;
  pc::Machine machine(config);
  EndlessEscape feed;
  machine.keyboard().SetFeed(&feed);
  pc::DosConfig dosConfig;
  pc::DriveConfig drive;
  drive.letter = 'C';
  drive.folders = {std::filesystem::path(TORVANE_DOS_DIR)};
  dosConfig.drives.push_back(drive);
  dosConfig.currentDrive = 'C';
  pc::Dos dos(machine, dosConfig);
  uint64_t videoCalls = 0;
  machine.InstallService(0x10, [&videoCalls](pc::Machine& m) {
    ++videoCalls;
    m.video().Service();
  });
  std::string tail = std::string(" ") + work + " " + std::to_string(count);
  if (path.bios) tail += " bios";
  if (!dos.StartProgram("C:\\MENULOAD.COM", tail, &cost.error)) return cost;
  machine.Run();
  if (machine.stopReason() != pc::Stop::kExit || machine.exitStatus() != 0) {
    cost.error = "stopped: " + machine.stopMessage();
    return cost;
  }
  cost.ok = true;
  cost.instructions = double(machine.instructions());
  cost.videoCalls = double(videoCalls);
  for (const pc::PortRecord& r : machine.portLog()) {
    if (!r.write && r.port == 0x3DA) ++cost.statusReads;
  }
  cost.textAccesses = double(machine.videoAccesses().size());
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
      {"bar of 6 titles (MenuBar)", "bar", "bar"},
      {"MenuStart + MenuEnd", "startend", "bar shown and removed"},
      {"box of 15 dropped, closed", "box", "box"},
      {"highlight one option down", "step", "step"},
      {"MenuAsk of 15, Esc", "ask", "box"},
  };
  std::printf("Menu drawing on the DOS build (MENULOAD.COM in the virtual PC), per unit\n");
  std::printf("%-27s %-31s %14s %8s %10s %9s\n", "work", "path", "instructions", "INT 10h",
              "3DAh reads", "text r/w");
  for (const Work& work : works) {
    for (const Path& path : paths) {
      const Cost base = Run(path, "none", kCount);
      const Cost loaded = Run(path, work.argument, kCount);
      if (!base.ok || !loaded.ok) {
        std::printf("%-27s %-31s not measured: %s\n", work.name, path.name,
                    (base.ok ? loaded.error : base.error).c_str());
        continue;
      }
      std::printf("%-27s %-31s %14.1f %8.2f %10.1f %9.2f  per %s\n", work.name, path.name,
                  (loaded.instructions - base.instructions) / kCount,
                  (loaded.videoCalls - base.videoCalls) / kCount,
                  (loaded.statusReads - base.statusReads) / kCount,
                  (loaded.textAccesses - base.textAccesses) / kCount, work.unit);
    }
  }
  return 0;
}
