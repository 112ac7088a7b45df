#include "pc/bios/video_rom.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "pc/machine.h"
#include "pc/video/vga_registers.h"

namespace pc {

namespace {

constexpr size_t kRomBlock = 512;       // the length byte counts these
constexpr size_t kRomLimit = 0x20000;   // C0000h..DFFFFh: the option ROM area
constexpr uint8_t kStartVector = 0xF1;  // borrowed for the far call, then put back

bool Refuse(std::string* error, const std::string& why) {
  *error = why;
  return false;
}

}  // namespace

bool LoadVideoRom(Machine& machine, const std::filesystem::path& rom, std::string* error) {
  if (machine.adapter() != Adapter::kVga) {
    return Refuse(error, "--video-bios needs --adapter vga");
  }
  std::ifstream in(rom, std::ios::binary);
  if (!in) return Refuse(error, "video BIOS " + rom.string() + ": cannot be read");
  std::vector<uint8_t> image{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::string name = "video BIOS " + rom.filename().string();
  if (image.size() < 3 || image[0] != 0x55 || image[1] != 0xAA) {
    return Refuse(error, name + ": not an option ROM (no 55h AAh)");
  }
  const size_t length = image[2] * kRomBlock;
  if (length == 0 || length > image.size() || length > kRomLimit) {
    return Refuse(error, name + ": its length byte does not fit the file");
  }
  uint8_t sum = 0;
  for (size_t i = 0; i < length; ++i) sum = uint8_t(sum + image[i]);
  if (sum != 0) return Refuse(error, name + ": bad checksum");

  // The whole file goes in: a ROM may keep data past its checked length (the BIOS shadows it).
  machine.WriteBlock(Machine::Linear(kVideoRomSegment, 0), image.data(),
                     std::min(image.size(), kRomLimit));

  // Started by a far call, as the BIOS's option ROM scan does; it returns with RETF, which the
  // interrupt call below allows for.
  const FarPtr saved = machine.Vector(kStartVector);
  const FarPtr before = machine.Vector(0x10);
  machine.SetVector(kStartVector, {kVideoRomSegment, kOptionRomEntry});
  Regs regs;
  machine.CallInterrupt(kStartVector, regs);
  machine.SetVector(kStartVector, saved);
  if (machine.stopped()) return Refuse(error, name + ": " + machine.stopMessage());
  const FarPtr after = machine.Vector(0x10);
  if (after == before || after.segment != kVideoRomSegment) {
    return Refuse(error, name + ": did not take INT 10h when started");
  }
  // Then the ROM's code and data are write-protected, as a BIOS leaves shadowed option ROMs: a
  // store past the end of the text buffer (B800:8000h and up is C0000h) changes nothing.
  const uint32_t base = Machine::Linear(kVideoRomSegment, 0);
  machine.bus().AttachMemory(base, uint32_t(base + length),
                             machine.Adopt(std::make_unique<ReadOnlyMemory>()));
  // The BIOS turns the text console on through the new INT 10h.
  Regs mode;
  mode.ax = 0x0003;
  machine.CallInterrupt(0x10, mode);
  if (machine.stopped()) return Refuse(error, name + ": " + machine.stopMessage());
  return true;
}

}  // namespace pc
