#include "pc/dos/dos.h"

#include <unistd.h>

#include <fstream>

#include "pc/bios/bios.h"
#include "pc/dos/charges.h"
#include "pc/dos/handles.h"
#include "pc/dos/internal.h"

namespace pc {

namespace {

// What Z:\COMMAND.COM holds. EXEC of it runs the built-in command processor; the bytes only
// matter to a program that reads the file (they print a note and end with status 1).
constexpr uint8_t kCommandCom[] = {0xB4, 0x09, 0xBA, 0x0C, 0x01, 0xCD, 0x21, 0xB8, 0x01, 0x4C,
                                   0xCD, 0x21, 'd',  'o',  's',  'p',  'c',  ' ',  'c',  'o',
                                   'm',  'm',  'a',  'n',  'd',  ' ',  'p',  'r',  'o',  'c',
                                   'e',  's',  's',  'o',  'r',  '\r', '\n', '$'};

// Makes a fresh host folder holding only COMMAND.COM. mkdtemp replaces the X's in the string
// itself, so the pattern is the real path afterwards; an empty path means no folder could be made.
std::filesystem::path MakeCommandFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "dospc-z-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return {};
  std::filesystem::path folder = pattern;
  std::ofstream out(folder / "COMMAND.COM", std::ios::binary);
  out.write(reinterpret_cast<const char*>(kCommandCom), sizeof kCommandCom);
  return folder;
}

// DOS's list of lists, at 0070:kListOfLists; the word in front of it names the first memory
// control block. The NUL device header inside it starts the device chain, CON and CLOCK$ follow.
constexpr uint16_t kListOfLists = 0x0600;
constexpr uint16_t kNulHeader = kListOfLists + 0x22;
constexpr uint16_t kConHeader = kListOfLists + 0x40;
constexpr uint16_t kClockHeader = kConHeader + 0x12;
constexpr uint16_t kEmptyFileTable = kClockHeader + 0x12;
constexpr uint16_t kDriverReturn = kEmptyFileTable + 6;  // strategy and interrupt: a RETF

// MS-DOS 5's last INT 21h function (extended open).
constexpr uint8_t kLastFunction = 0x6C;
// The highest function the far call serves.
constexpr uint8_t kCpmLastFunction = 0x24;

// What 59h tells of an error: class, suggested action, locus.
struct ErrorInfo {
  uint16_t code;
  uint8_t errorClass, action, locus;
};
constexpr ErrorInfo kErrorInfo[] = {
    {dos_error::kInvalidFunction, 0x07, 0x04, 0x01},
    {dos_error::kFileNotFound, 0x08, 0x03, 0x02},
    {dos_error::kPathNotFound, 0x08, 0x03, 0x02},
    {dos_error::kTooManyFiles, 0x01, 0x04, 0x01},
    {dos_error::kAccessDenied, 0x03, 0x03, 0x02},
    {dos_error::kInvalidHandle, 0x07, 0x04, 0x01},
    {dos_error::kMcbDestroyed, 0x07, 0x05, 0x05},
    {dos_error::kNoMemory, 0x01, 0x04, 0x05},
    {dos_error::kInvalidBlock, 0x07, 0x04, 0x05},
    {dos_error::kBadEnvironment, 0x07, 0x04, 0x05},
    {dos_error::kBadFormat, 0x09, 0x03, 0x01},
    {dos_error::kInvalidAccess, 0x07, 0x04, 0x01},
    {dos_error::kInvalidDrive, 0x08, 0x03, 0x02},
    {dos_error::kCurrentDirectory, 0x03, 0x03, 0x02},
    {dos_error::kNotSameDevice, 0x0D, 0x03, 0x02},
    {dos_error::kNoMoreFiles, 0x08, 0x03, 0x02},
    {dos_error::kWriteProtect, 0x0B, 0x07, 0x02},
    {dos_error::kDiskFull, 0x01, 0x04, 0x02},
    {dos_error::kFileExists, 0x0C, 0x03, 0x02},
};

}  // namespace

std::string ReadFarString(const Machine& m, FarPtr at, size_t max) {
  std::string s;
  for (size_t i = 0; i < max; ++i) {
    const uint8_t c = m.Read8(FarPtr{at.segment, uint16_t(at.offset + i)});
    if (c == 0) break;
    s.push_back(char(c));
  }
  return s;
}

void ReadFar(const Machine& m, FarPtr at, void* to, size_t count) {
  auto* out = static_cast<uint8_t*>(to);
  for (size_t i = 0; i < count; ++i) out[i] = m.Read8(FarPtr{at.segment, uint16_t(at.offset + i)});
}

void WriteFar(Machine& m, FarPtr at, const void* from, size_t count) {
  const auto* in = static_cast<const uint8_t*>(from);
  for (size_t i = 0; i < count; ++i) m.Write8(FarPtr{at.segment, uint16_t(at.offset + i)}, in[i]);
}

Dos::Dos(Machine& machine, DosConfig config)
    : m_(machine), config_(std::move(config)), files_(std::make_unique<FileTable>()) {
  m_.dos_ = this;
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

  InstallListOfLists();
  FarPtr cpm = m_.AddTrap([this](Machine&) { CpmCall(); }, Machine::TrapReturn::kNone);
  // Both places the far call can reach hold a far jump to DOS.
  for (uint32_t at : {kCpmCall.linear(), kCpmCall.linear() & 0xFFFFF}) {
    const uint8_t jump[] = {0xEA, uint8_t(cpm.offset), uint8_t(cpm.offset >> 8),
                            uint8_t(cpm.segment), uint8_t(cpm.segment >> 8)};
    m_.WriteBlock(at, jump, sizeof jump);
  }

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
  if (m_.dos_ == this) m_.dos_ = nullptr;
  if (!commandFolder_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(commandFolder_, ec);
  }
}

Dos* Dos::Of(Machine& machine) {
  return machine.dos_;
}

std::optional<DosPath> Dos::Resolve(const std::string& path, uint16_t* error) const {
  return drives_->Resolve(path, error, true);
}

void Dos::NextDiskette(char drive) {
  if (!drives_->Exists(drive)) return;
  // The drive moves on first, so the log line names the diskette now inserted.
  drives_->NextDiskette(drive);
  m_.LogEvent("diskette: " + std::string(1, drive) + ": " + DisketteName(drive));
}

std::string Dos::DisketteName(char drive) const {
  if (!drives_->Exists(drive)) return {};
  return drives_->Root(drive).filename().string();
}

void Dos::InstallListOfLists() {
  auto at = [](uint16_t offset) { return Machine::Linear(kDosDataSegment, offset); };
  auto farPtr = [&](uint16_t offset, FarPtr to) {
    m_.Write16(at(offset), to.offset);
    m_.Write16(at(uint16_t(offset + layout::kFarSegment)), to.segment);
  };
  const FarPtr none{0xFFFF, 0xFFFF};
  m_.Write16(at(kListOfLists - 2), kFirstMcbSegment);
  farPtr(kListOfLists + 0x00, none);  // drive parameter blocks: none, the drives are host folders
  farPtr(kListOfLists + 0x04, {kDosDataSegment, kEmptyFileTable});
  farPtr(kListOfLists + 0x08, {kDosDataSegment, kClockHeader});
  farPtr(kListOfLists + 0x0C, {kDosDataSegment, kConHeader});
  m_.Write16(at(kListOfLists + 0x10), 512);
  farPtr(kListOfLists + 0x12, none);
  farPtr(kListOfLists + 0x16, none);
  farPtr(kListOfLists + 0x1A, none);
  m_.Write16(at(kListOfLists + 0x1E), 0);
  m_.Write8(at(kListOfLists + 0x20), uint8_t(drives_->Letters().size()));
  m_.Write8(at(kListOfLists + 0x21), 26);
  struct Header {
    uint16_t offset, next, attributes;
    const char* name;
  };
  const Header headers[] = {{kNulHeader, kConHeader, 0x8004, "NUL     "},
                            {kConHeader, kClockHeader, 0x8013, "CON     "},
                            {kClockHeader, 0xFFFF, 0x8008, "CLOCK$  "}};
  for (const Header& h : headers) {
    farPtr(h.offset, h.next == 0xFFFF ? none : FarPtr{kDosDataSegment, h.next});
    m_.Write16(at(uint16_t(h.offset + 4)), h.attributes);
    m_.Write16(at(uint16_t(h.offset + 6)), kDriverReturn);
    m_.Write16(at(uint16_t(h.offset + 8)), kDriverReturn);
    m_.WriteBlock(at(uint16_t(h.offset + 10)), h.name, 8);
  }
  farPtr(kEmptyFileTable, none);
  m_.Write16(at(kEmptyFileTable + 4), 0);
  m_.Write8(at(kDriverReturn), 0xCB);
}

// CP/M's way in: CALL 5 in the program, then the far call there. The function is in CL; the
// call returns to the instruction after CALL 5 with the flags as they were.
void Dos::CpmCall() {
  Machine& m = m_;
  // The far call's return (its segment is the program's) and the near one of CALL 5.
  const uint16_t segment = m.Read16(Machine::Linear(m.ss(), uint16_t(m.sp() + 2)));
  const uint16_t offset = m.Read16(Machine::Linear(m.ss(), uint16_t(m.sp() + 4)));
  m.set_sp(uint16_t(m.sp() + 6));
  const uint16_t flags = m.flags();
  const uint16_t psp = currentPsp_;
  if (m.cl() > kCpmLastFunction) {
    m.set_al(0);
  } else {
    m.set_ah(m.cl());
    Int21();
  }
  if (m.stopped() || currentPsp_ != psp) return;
  m.set_flags(flags);
  m.Jump(segment, offset);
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
  // ES lands highest and AX lowest: with SP = 0100h, ES goes to 00FEh and AX to 00EEh. The offset
  // wraps within 16 bits, and the machine's own SP is left alone.
  for (uint16_t value : saved) {
    sp = uint16_t(sp - 2);
    m.Write16(Machine::Linear(m.ss(), sp), value);
  }
}

void Dos::Int21() {
  Machine& m = m_;
  if (config_.callerStackUse) SaveCallerRegisters();
  uint8_t f = m.ah();
  m.Charge(dos_cost::kCall + (dos_cost::SearchesADirectory(f) ? dos_cost::kDirectorySearch : 0));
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
      const RealTimeClock::DateTime t = ReadClock(m);
      m.set_cx(uint16_t(t.year));
      m.set_dx(uint16_t(t.month << 8 | t.day));
      m.set_al(uint8_t(t.weekday));
      return;
    }
    case 0x2B:
      m.set_al(SetClockDate(m, m.cx(), m.dh(), m.dl()) ? 0x00 : 0xFF);
      return;
    case 0x2C: {
      const RealTimeClock::DateTime t = ReadClock(m);
      m.set_cx(uint16_t(t.hour << 8 | t.minute));
      m.set_dx(uint16_t(t.second << 8 | t.hundredths));
      return;
    }
    case 0x2D:
      m.set_al(SetClockTime(m, m.ch(), m.cl(), m.dh(), m.dl()) ? 0x00 : 0xFF);
      return;
    case 0x30:
      // 5.00 from MS-DOS (OEM FFh), or with AL=01h the version flags: DOS in RAM, not in ROM.
      m.set_bh(m.al() == 1 ? 0x00 : 0xFF);
      m.set_ax(0x0005);
      m.set_bl(0);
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
      } else if (m.al() == 2) {
        const bool was = breakAll_;
        breakAll_ = m.dl() != 0;
        m.set_dl(was ? 1 : 0);
      } else if (m.al() == 6) {
        // The true version: 5.00, revision 0, loaded low in RAM.
        m.set_bx(0x0005);
        m.set_dx(0);
      } else {
        m.set_al(0xFF);
      }
      return;
    case 0x34:
      m.set_seg(Seg::kEs, kDosDataSegment);
      m.set_bx(0);
      return;
    case 0x52:
      m.set_seg(Seg::kEs, kDosDataSegment);
      m.set_bx(kListOfLists);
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
    case 0x57:
    case 0x5B:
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
    case 0x59: {
      ErrorInfo info{lastError_, 0x0D, 0x04, 0x01};  // unknown class, abort, unknown locus
      for (const ErrorInfo& e : kErrorInfo) {
        if (e.code == lastError_) info = e;
      }
      m.set_ax(lastError_);
      m.set_bx(uint16_t(info.errorClass << 8 | info.action));
      m.set_ch(lastError_ ? info.locus : 0);
      if (!lastError_) m.set_bx(0);
      return;
    }
    case 0x65:
      return ExtendedCountry();
    case 0x66:
      return CodePage();
    case 0x67:
      return SetHandleCount(m.bx());
    case 0x68:
      return m.Succeed();
    case 0x0F:
    case 0x10:
    case 0x11:
    case 0x12:
    case 0x13:
    case 0x14:
    case 0x15:
    case 0x16:
    case 0x17:
    case 0x21:
    case 0x22:
    case 0x23:
    case 0x24:
    case 0x27:
    case 0x28:
      return FcbFunction(f);
    case 0x29:
      return ParseName();
    default:
      // A function past MS-DOS 5's last, or one of its empty ones, only clears AL, as its
      // dispatcher does. One that MS-DOS 5 has and dospc lacks fails, so that no program takes
      // its registers for an answer.
      if (f > kLastFunction || f == 0x18 || f == 0x1D || f == 0x1E || f == 0x20 || f == 0x61 ||
          f == 0x6B) {
        m.set_al(0);
        return;
      }
      lastError_ = dos_error::kInvalidFunction;
      m.set_al(0);
      m.Fail(dos_error::kInvalidFunction);
      return;
  }
}

}  // namespace pc
