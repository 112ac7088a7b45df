// Prints what the resident programs keep resident and what INT 10h costs in emulated
// instructions with and without fastvideo. Never fails.
//
//   build/tests/bench/resident/resident_bench
#include <cstdio>
#include <filesystem>
#include <string>

#include "pc/bios/video_rom.h"
#include "pc/dos/dos.h"
#include "pc/machine.h"

namespace {

namespace fs = std::filesystem;

struct Pc {
  fs::path drive;
  pc::Machine machine;
  pc::Dos dos;

  static pc::DosConfig Config(const fs::path& drive) {
    pc::DosConfig config;
    pc::DriveConfig c;
    c.letter = 'C';
    c.folders = {drive};
    config.drives = {c};
    return config;
  }
  explicit Pc(const fs::path& folder)
      : drive(folder), machine(pc::MachineConfig{}), dos(machine, Config(folder)) {
    dos.CreateNativeProcess();
  }

  // Runs a program from the DOS build to its end; its prefix segment, or 0.
  uint16_t Run(const char* name) {
    fs::copy_file(fs::path(TORVANE_DOS_DIR) / name, drive / name,
                  fs::copy_options::overwrite_existing);
    const pc::CpuState native = machine.SaveCpu();
    std::string error;
    if (!dos.StartProgram(std::string("C:\\") + name, "", &error)) {
      std::printf("%s: %s\n", name, error.c_str());
      return 0;
    }
    const uint16_t psp = dos.currentPsp();
    machine.Run();
    machine.ClearStop();
    machine.RestoreCpu(native);
    return psp;
  }

  uint16_t Paragraphs(uint16_t psp) const {
    return machine.Read16(pc::Machine::Linear(static_cast<uint16_t>(psp - 1), 3));
  }

  // Emulated instructions of one INT 10h call from native code.
  uint64_t Cost(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    pc::Regs r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    const uint64_t before = machine.instructions();
    machine.CallInterrupt(0x10, r);
    return machine.instructions() - before;
  }
};

struct Costs {
  uint64_t glyph, write, passedOn, setCursor;
};

Costs Measure(Pc& p) {
  p.Cost(0x0200, 0, 0, 0x0A00);
  Costs c;
  c.glyph = p.Cost(0x0E41);
  c.write = p.Cost(0x0942, 0x001E, 1);
  c.passedOn = p.Cost(0x0300);
  c.setCursor = p.Cost(0x0200, 0, 0, 0x0A05);
  return c;
}

}  // namespace

int main() {
  const fs::path root = fs::temp_directory_path() / ("resident-bench-" + std::to_string(getpid()));
  fs::create_directories(root);
  {
    Pc p(root);
    const uint16_t stub = p.Run("INT7FSTU.EXE");
    const Costs bios = Measure(p);
    const uint16_t fast = p.Run("FASTVIDE.COM");
    const Costs with = Measure(p);
    if (stub != 0 && fast != 0) {
      std::printf("resident, counted from the program segment prefix:\n");
      std::printf("  INT7FSTU.EXE  %5u bytes  %3u paragraphs\n", p.Paragraphs(stub) * 16u,
                  p.Paragraphs(stub));
      std::printf("  FASTVIDE.COM  %5u bytes  %3u paragraphs\n", p.Paragraphs(fast) * 16u,
                  p.Paragraphs(fast));
    }
    // Every count includes the few instructions of the native caller's return trap. The BIOS
    // of dospc is native: its own cost is the two instructions of its stub, so a handler's share
    // shows as the count without fastvideo.
    std::printf("emulated instructions per INT 10h call:   BIOS alone   with fastvideo\n");
    std::printf(
        "  teletype glyph (0Eh)                     %8llu   %8llu (one 02h to the BIOS: %llu)\n",
        (unsigned long long)bios.glyph, (unsigned long long)with.glyph,
        (unsigned long long)bios.setCursor);
    std::printf("  write character and attribute (09h, 1)   %8llu   %8llu\n",
                (unsigned long long)bios.write, (unsigned long long)with.write);
    std::printf(
        "  passed-on call (03h)                     %8llu   %8llu (the BIOS's share: %llu)\n",
        (unsigned long long)bios.passedOn, (unsigned long long)with.passedOn,
        (unsigned long long)bios.passedOn);
    std::printf("  set cursor (02h, forwarded)              %8llu   %8llu\n",
                (unsigned long long)bios.setCursor, (unsigned long long)with.setCursor);

    // fastvideo's own share: the count with it less what the BIOS alone spends on the same call
    // (for the glyph, on its one 02h; that 02h's way through fastvideo's entry is counted in).
    const auto own = [](uint64_t withIt, uint64_t alone) {
      return (unsigned long long)(withIt > alone ? withIt - alone : 0);
    };
    std::printf("fastvideo against its goals:\n");
    if (fast != 0) {
      std::printf("  resident bytes, stack included           %8u   (goal at most 1280)\n",
                  p.Paragraphs(fast) * 16u);
    }
    std::printf("  served 0Eh glyph, its cursor call aside  %8llu   (goal at most 50)\n",
                own(with.glyph, bios.setCursor));
    std::printf("  09h write, CX = 1                        %8llu   (goal at most 40)\n",
                own(with.write, bios.write));
    std::printf("  forwarded 02h                            %8llu   (goal at most 45)\n",
                own(with.setCursor, bios.setCursor));
    std::printf("  passed-on call, before the BIOS runs     %8llu   (goal at most 12)\n",
                own(with.passedOn, bios.passedOn));
  }
  // The same over a real video BIOS, SeaBIOS's VGA ROM, in this run: a third party's teletype
  // next to fastvideo's.
  const fs::path rom = "/usr/share/seabios/vgabios-isavga.bin";
  if (fs::exists(rom)) {
    Pc p(root);
    std::string why;
    if (!pc::LoadVideoRom(p.machine, rom, &why)) {
      std::printf("SeaBIOS VGA ROM: %s\n", why.c_str());
    } else {
      const Costs bios = Measure(p);
      p.Run("FASTVIDE.COM");
      const Costs with = Measure(p);
      std::printf("over SeaBIOS's VGA ROM (%s):   ROM alone    with fastvideo\n",
                  rom.filename().c_str());
      std::printf("  teletype glyph (0Eh)                     %8llu   %8llu\n",
                  (unsigned long long)bios.glyph, (unsigned long long)with.glyph);
      std::printf("  write character and attribute (09h, 1)   %8llu   %8llu\n",
                  (unsigned long long)bios.write, (unsigned long long)with.write);
      std::printf("  passed-on call (03h)                     %8llu   %8llu\n",
                  (unsigned long long)bios.passedOn, (unsigned long long)with.passedOn);
      std::printf("  set cursor (02h, forwarded)              %8llu   %8llu\n",
                  (unsigned long long)bios.setCursor, (unsigned long long)with.setCursor);
    }
  }
  std::error_code ignored;
  fs::remove_all(root, ignored);
  return 0;
}
