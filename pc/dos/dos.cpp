#include "pc/dos/dos.h"

#include <unistd.h>

#include <fstream>

#include "pc/dos/handles.h"
#include "pc/dos/internal.h"
#include "pc/rtc/real_time_clock.h"

namespace pc {

namespace {

// What Z:\COMMAND.COM holds. EXEC of it runs the built-in command processor; the bytes only
// matter to a program that reads the file (they print a note and end with status 1).
constexpr uint8_t kCommandCom[] = {0xB4, 0x09, 0xBA, 0x0C, 0x01, 0xCD, 0x21, 0xB8, 0x01, 0x4C,
                                   0xCD, 0x21, 'd',  'o',  's',  'p',  'c',  ' ',  'c',  'o',
                                   'm',  'm',  'a',  'n',  'd',  ' ',  'p',  'r',  'o',  'c',
                                   'e',  's',  's',  'o',  'r',  '\r', '\n', '$'};

std::filesystem::path MakeCommandFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "dospc-z-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return {};
  std::filesystem::path folder = pattern;
  std::ofstream out(folder / "COMMAND.COM", std::ios::binary);
  out.write(reinterpret_cast<const char*>(kCommandCom), sizeof kCommandCom);
  return folder;
}

}  // namespace

Dos::Dos(Machine& machine, DosConfig config)
    : m_(machine), config_(std::move(config)), files_(std::make_unique<FileTable>()) {
  m_.dos = this;
  environment_ = config_.environment;
  bool haveZ = false;
  for (const auto& d : config_.drives) haveZ = haveZ || d.letter == 'Z' || d.letter == 'z';
  std::vector<DriveConfig> drives = config_.drives;
  if (!haveZ) {
    commandFolder_ = MakeCommandFolder();
    DriveConfig z;
    z.letter = 'Z';
    z.folders = {commandFolder_};
    z.readOnly = true;
    drives.push_back(z);
  }
  drives_ = std::make_unique<Drives>(drives);
  if (drives_->Exists(config_.currentDrive)) drives_->SetCurrent(config_.currentDrive);
  if (!config_.currentDirectory.empty()) {
    uint16_t err = 0;
    std::string text = std::string(1, drives_->current()) + ":" + config_.currentDirectory;
    if (auto p = drives_->Resolve(text, &err, false)) drives_->Cwd(p->drive) = p->parts;
  }

  // The memory arena: one free block from the first control block to 640 KiB.
  uint32_t first = Machine::Linear(kFirstMcbSegment, 0);
  m_.Write8(first + layout::mcb::kKind, layout::mcb::kLast);
  m_.Write16(first + layout::mcb::kOwner, layout::mcb::kFree);
  m_.Write16(first + layout::mcb::kParagraphs, uint16_t(kTopOfMemory - kFirstMcbSegment - 1));
  InstallCountryTables();
  commandTrap_ = m_.AddTrap([this](Machine&) { RunCommandProcess(); }, Machine::TrapReturn::kNone);

  m_.InstallService(0x20, [this](Machine&) { Int20(); });
  m_.InstallService(0x21, [this](Machine& m) {
    Int21();
    m.Charge(drives_->TakeOwed());
  });
  m_.InstallService(0x22, [](Machine&) {});
  m_.InstallService(0x23, [this](Machine&) { Terminate(0, 1, std::nullopt); });
  m_.InstallService(0x24, [](Machine& m) { m.set_al(3); });  // fail the call
  m_.InstallService(0x1B, [this](Machine&) { breakPending_ = true; });
  m_.InstallService(
      0x27, [this](Machine& m) { Terminate(0, 3, uint16_t((uint32_t(m.dx()) + 15) / 16)); });
  m_.InstallService(0x28, [](Machine&) {});
  m_.InstallService(0x29, [this](Machine& m) { ConsoleOut(m.al()); });
  m_.InstallService(0x2F, [](Machine& m) {
    if (m.ax() == 0x1600 || m.ax() == 0x4300) m.set_al(0);
  });
  for (uint8_t n : {uint8_t(0x20), uint8_t(0x21), uint8_t(0x22), uint8_t(0x23), uint8_t(0x24),
                    uint8_t(0x1B), uint8_t(0x27), uint8_t(0x28), uint8_t(0x29), uint8_t(0x2F)}) {
    m_.SetVector(n, m_.StubAddress(n));
  }
}

Dos::~Dos() {
  if (m_.dos == this) m_.dos = nullptr;
  if (!commandFolder_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(commandFolder_, ec);
  }
}

Dos* Dos::Of(Machine& machine) {
  return machine.dos;
}

std::optional<DosPath> Dos::Resolve(const std::string& path, uint16_t* error) const {
  return drives_->Resolve(path, error, true);
}

void Dos::NextDiskette(char drive) {
  if (!drives_->Exists(drive)) return;
  drives_->NextDiskette(drive);
  m_.LogEvent("diskette: " + std::string(1, drive) + ": " + DisketteName(drive));
}

std::string Dos::DisketteName(char drive) const {
  if (!drives_->Exists(drive)) return {};
  return drives_->Root(drive).filename().string();
}

void Dos::Int20() {
  Terminate(0, 0, std::nullopt);
}

// MS-DOS's INT 21h entry pushes ES, DS, BP, DI, SI, DX, CX, BX and AX onto the caller's stack,
// right below the interrupt frame, and only then switches to a stack of its own; the function's
// results are popped from there on the way out. The registers come back unchanged here, but the
// 18 bytes below the frame are written as they would be.
void Dos::SaveCallerRegisters() {
  Machine& m = m_;
  const uint16_t saved[] = {m.es(), m.ds(), m.bp(), m.di(), m.si(), m.dx(), m.cx(), m.bx(), m.ax()};
  uint16_t sp = m.sp();
  for (uint16_t value : saved) {
    sp = uint16_t(sp - 2);
    m.Write16(Machine::Linear(m.ss(), sp), value);
  }
}

void Dos::Int21() {
  Machine& m = m_;
  if (config_.callerStackUse) SaveCallerRegisters();
  uint8_t f = m.ah();
  bool console = f >= 0x01 && f <= 0x0C;
  if (f == 0x3F || f == 0x40) {
    OpenFile* file = FileOf(m.bx());
    console = file && file->device == OpenFile::Device::kCon;
  }
  if (CheckBreak(console)) return;
  switch (f) {
    case 0x00:
      return Terminate(0, 0, std::nullopt);
    case 0x01:
    case 0x02:
    case 0x06:
    case 0x07:
    case 0x08:
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
      return ConsoleFunction(f);
    case 0x0D:
    case 0x2E:
      return;
    case 0x0E:
    case 0x19:
    case 0x1A:
    case 0x2F:
    case 0x36:
    case 0x39:
    case 0x3A:
    case 0x3B:
    case 0x47:
    case 0x4E:
    case 0x4F:
    case 0x60:
      return DirectoryFunction(f);
    case 0x25:
      return m.SetVector(m.al(), {m.ds(), m.dx()});
    case 0x35: {
      FarPtr v = m.Vector(m.al());
      m.set_seg(Seg::kEs, v.segment);
      m.set_bx(v.offset);
      return;
    }
    // The date and time of the real-time clock, as the clock driver of DOS on an AT keeps them.
    case 0x2A: {
      const RealTimeClock::DateTime t = m.rtc().Read();
      m.set_cx(uint16_t(t.year));
      m.set_dx(uint16_t(t.month << 8 | t.day));
      m.set_al(uint8_t(t.weekday));
      return;
    }
    case 0x2B:
      m.set_al(m.rtc().SetDate(m.cx(), m.dh(), m.dl()) ? 0x00 : 0xFF);
      return;
    case 0x2C: {
      const RealTimeClock::DateTime t = m.rtc().Read();
      m.set_cx(uint16_t(t.hour << 8 | t.minute));
      m.set_dx(uint16_t(t.second << 8 | t.hundredths));
      return;
    }
    case 0x2D:
      m.set_al(m.rtc().SetTime(m.ch(), m.cl(), m.dh(), m.dl()) ? 0x00 : 0xFF);
      return;
    case 0x30:
      m.set_ax(0x0005);  // 5.00
      m.set_bx(0xFF00);
      m.set_cx(0);
      return;
    case 0x31:
      return Terminate(m.al(), 3, m.dx());
    case 0x33:
      if (m.al() == 0) {
        m.set_dl(breakAll_ ? 1 : 0);
      } else if (m.al() == 1) {
        breakAll_ = m.dl() != 0;
      } else if (m.al() == 5) {
        m.set_dl(3);
      }
      return;
    case 0x34:
      m.set_seg(Seg::kEs, kDosDataSegment);
      m.set_bx(0);
      return;
    case 0x37:
      if (m.al() == 0) {
        m.set_al(0);
        m.set_dl('/');
      }
      return;
    case 0x38:
      return Country();
    case 0x3C:
    case 0x3D:
    case 0x3E:
    case 0x3F:
    case 0x40:
    case 0x41:
    case 0x42:
    case 0x43:
    case 0x44:
    case 0x45:
    case 0x46:
    case 0x56:
      return FileFunction(f);
    case 0x48:
    case 0x49:
    case 0x4A:
    case 0x58:
      return MemoryFunction(f);
    case 0x4B:
      return Exec();
    case 0x4C:
      return Terminate(m.al(), 0, std::nullopt);
    case 0x4D:
      m.set_ax(lastReturnCode_);
      lastReturnCode_ = 0;
      return;
    case 0x50:
      currentPsp_ = m.bx();
      return;
    case 0x51:
    case 0x62:
      m.set_bx(currentPsp_);
      return;
    case 0x54:
      m.set_al(0);
      return;
    case 0x59:
      m.set_ax(lastError_);
      m.set_bx(0x0D01);
      m.set_ch(1);
      return;
    case 0x65:
      return ExtendedCountry();
    case 0x66:
      return CodePage();
    case 0x67:
      return SetHandleCount(m.bx());
    case 0x68:
      return m.Succeed();
    default:
      lastError_ = dos_error::kInvalidFunction;
      m.set_al(0);
      m.Fail(dos_error::kInvalidFunction);
      return;
  }
}

}  // namespace pc
