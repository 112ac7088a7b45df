#include "load_run.h"

#include "layouts/ports.h"
#include "pc/bios/keyboard_bios.h"
#include "pc/bios/video_bios.h"
#include "pc/bios/video_rom.h"
#include "pc/dos/dos.h"

namespace bench {

namespace {

struct EndlessKey : pc::KeyFeed {
  explicit EndlessKey(uint16_t typed) : key(typed) {}
  bool OnWait(pc::Machine& machine, bool) override { return machine.keyboard().Type(key); }
  uint16_t key;
};

}  // namespace

LoadCost Measure(const LoadRun& run) {
  LoadCost cost;
  pc::MachineConfig config;
  config.adapter = run.adapter;
  if (run.logging) {
    config.logging = true;
    config.logLimit = size_t{1} << 26;
  }
  pc::Machine machine(config);
  EndlessKey feed(run.key);
  if (run.key != 0) machine.keyboard().SetFeed(&feed);
  pc::DosConfig dosConfig;
  pc::DriveConfig drive;
  drive.letter = 'C';
  drive.folders = {run.drive};
  dosConfig.drives.push_back(drive);
  dosConfig.currentDrive = 'C';
  pc::Dos dos(machine, dosConfig);
  uint64_t serviceCalls = 0;
  if (!run.videoRom.empty()) {
    if (!pc::LoadVideoRom(machine, run.videoRom, &cost.error)) return cost;
    machine.ClearLogs();
  }
  const uint64_t romStart = machine.instructions();
  if (!run.videoRom.empty() && run.counted == Counted::kVideo) {
    // The ROM's entries are counted by a trap in front of it that goes on into the ROM; the
    // trap's own instruction is taken off again below.
    const pc::FarPtr rom = machine.Vector(0x10);
    machine.SetVector(0x10, machine.AddTrap(
                                [&serviceCalls, rom](pc::Machine& m) {
                                  ++serviceCalls;
                                  m.Jump(rom.segment, rom.offset);
                                },
                                pc::Machine::TrapReturn::kNone));
  } else if (run.counted == Counted::kVideo) {
    machine.InstallService(0x10, [&serviceCalls](pc::Machine& m) {
      ++serviceCalls;
      m.video().Service();
    });
  } else {
    machine.InstallService(0x16, [&serviceCalls, &run](pc::Machine& m) {
      ++serviceCalls;
      while (run.fillBuffer && m.keyboard().Type(run.key)) {
      }
      m.keyboard().Service();
    });
  }
  if (!dos.StartProgram(run.program, run.tail, &cost.error)) return cost;
  machine.Run();
  if (machine.stopReason() != pc::Stop::kExit || machine.exitStatus() != 0) {
    cost.error =
        "stopped: " + machine.stopMessage() + " status " + std::to_string(machine.exitStatus());
    return cost;
  }
  cost.ok = true;
  cost.serviceCalls = double(serviceCalls);
  cost.instructions = double(machine.instructions() - romStart);
  if (!run.videoRom.empty() && run.counted == Counted::kVideo)
    cost.instructions -= cost.serviceCalls;
  for (const pc::PortRecord& r : machine.portLog()) {
    if (!r.write && r.port == layout::port::kColorStatus) ++cost.statusReads;
  }
  cost.textAccesses = double(machine.display().accesses().size());
  cost.flagChanges = double(machine.flagEvents().size());
  return cost;
}

LoadRun OnPath(const std::string& program, const std::filesystem::path& drive,
               const OutputPath& path, const char* work, int count) {
  LoadRun run;
  run.program = program;
  run.tail = std::string(" ") + work + " " + std::to_string(count);
  if (path.bios) run.tail += " bios";
  if (path.seaBios) run.videoRom = kSeaBiosVgaRom;
  run.drive = drive;
  run.adapter = path.adapter;
  run.logging = true;
  return run;
}

LoadCost PerUnit(const LoadRun& base, const LoadRun& loaded, int units) {
  const LoadCost without = Measure(base);
  const LoadCost with = Measure(loaded);
  LoadCost cost;
  if (!without.ok || !with.ok) {
    cost.error = without.ok ? with.error : without.error;
    return cost;
  }
  cost.ok = true;
  cost.instructions = (with.instructions - without.instructions) / units;
  cost.serviceCalls = (with.serviceCalls - without.serviceCalls) / units;
  cost.statusReads = (with.statusReads - without.statusReads) / units;
  cost.textAccesses = (with.textAccesses - without.textAccesses) / units;
  cost.flagChanges = (with.flagChanges - without.flagChanges) / units;
  return cost;
}

}  // namespace bench
