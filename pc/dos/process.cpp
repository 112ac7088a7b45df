// Programs: loading .COM and MZ .EXE images, prefixes, environment blocks, EXEC and the end
// of a process.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "layouts/dos.h"
#include "layouts/flags.h"
#include "pc/dos/charges.h"
#include "pc/dos/dos.h"
#include "pc/dos/handles.h"
#include "pc/dos/internal.h"
#include "pc/shell/command.h"

namespace pc {

namespace {

namespace exe = layout::exe;
namespace exec = layout::exec;
namespace mcb = layout::mcb;
namespace psp = layout::psp;

// Longest .COM: its image, the prefix and a stack word in one segment.
constexpr uint64_t kMaxComSize = 0xFF00;

uint16_t Word(const uint8_t* d) {
  return uint16_t(d[0] | (d[1] << 8));
}

// The signature, or its two bytes the other way round as some linkers wrote them.
bool IsExe(const uint8_t* d, size_t size) {
  const uint8_t m = exe::kSignatureBytes[0];
  const uint8_t z = exe::kSignatureBytes[1];
  return size >= 2 && ((d[0] == m && d[1] == z) || (d[0] == z && d[1] == m));
}

// The bytes of a program file the loader needs, read only after its sizes are checked: a .COM
// must fit its segment; of an .EXE only the header, the relocation table and the load module
// are read (an overlay behind it stays unread), and only when that module could fit in memory.
std::optional<std::vector<uint8_t>> ReadProgramFile(int fd, uint16_t* error, std::string* reason) {
  auto fail = [&](uint16_t code, const char* why) -> std::optional<std::vector<uint8_t>> {
    *error = code;
    *reason = why;
    return std::nullopt;
  };
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    return fail(dos_error::kAccessDenied, "cannot read program");
  }
  uint64_t size = uint64_t(st.st_size);
  uint8_t head[exe::kSize] = {};
  ssize_t got = pread(fd, head, sizeof head, 0);
  if (got < 0) return fail(dos_error::kAccessDenied, "cannot read program");
  bool isExe = IsExe(head, size_t(got));
  uint64_t need = size;
  if (!isExe) {
    if (size > kMaxComSize) return fail(dos_error::kNoMemory, "program too large for a .COM");
  } else if (got == sizeof head) {
    const uint64_t page = exe::kPageSize;
    uint64_t lastPage = Word(head + exe::kLastPageBytes);
    uint64_t pages = Word(head + exe::kPages);
    uint64_t image = pages * page - (lastPage && lastPage < page ? page - lastPage : 0);
    uint64_t header = uint64_t(Word(head + exe::kHeaderParagraphs)) * 16;
    uint64_t module = std::min(image, size) > header ? std::min(image, size) - header : 0;
    if ((module + 15) / 16 + psp::kParagraphs > 0xFFFF) {
      return fail(dos_error::kNoMemory, "not enough memory for the program");
    }
    uint64_t relocations = Word(head + exe::kRelocationTable) +
                           uint64_t(Word(head + exe::kRelocations)) * exe::kRelocationSize;
    need = std::min(size, std::max({image, relocations, uint64_t(sizeof head)}));
  }
  // At most an .EXE's largest image, 65535 pages of 512 bytes: a size_t holds it anywhere.
  std::vector<uint8_t> data(static_cast<size_t>(need));
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = pread(fd, data.data() + done, data.size() - done, off_t(done));
    if (n < 0) return fail(dos_error::kAccessDenied, "cannot read program");
    if (n == 0) break;
    done += size_t(n);
  }
  data.resize(done);
  return data;
}

uint16_t Word(const std::vector<uint8_t>& d, size_t at) {
  return Word(d.data() + at);
}

}  // namespace

std::optional<std::vector<uint8_t>> Dos::ReadProgram(const DosPath& path,
                                                     const std::filesystem::path& host,
                                                     uint16_t* error, std::string* reason) {
  int fd = drives_->Open(path.drive, host, O_RDONLY);
  if (fd < 0) {
    *error = dos_error::kAccessDenied;
    *reason = "cannot read program";
    return std::nullopt;
  }
  auto image = ReadProgramFile(fd, error, reason);
  close(fd);
  if (image) m_.Charge(dos_cost::Copy(image->size()));
  return image;
}

std::vector<std::string> Dos::EnvironmentStrings(uint16_t envSegment) const {
  std::vector<std::string> out;
  if (!envSegment) return out;
  uint32_t at = Machine::Linear(envSegment, 0);
  uint32_t end = at + layout::environment::kMaxSize;
  while (at < end) {
    std::string s = m_.ReadString(at, end - at);
    m_.Charge(dos_cost::Copy(s.size() + 1));
    if (s.empty()) break;
    at += uint32_t(s.size()) + 1;
    out.push_back(s);
  }
  return out;
}

std::optional<uint16_t> Dos::BuildEnvironment(const std::vector<std::string>& strings,
                                              const std::string& programPath, uint16_t owner) {
  std::string block;
  for (const auto& s : strings) {
    block += s;
    block += '\0';
  }
  block += '\0';
  block += '\x01';
  block += '\0';
  block += programPath;
  block += '\0';
  if (block.size() > layout::environment::kMaxSize) return std::nullopt;
  uint16_t paragraphs = uint16_t((block.size() + 15) / 16);
  auto seg = Allocate(paragraphs, owner, nullptr);
  if (!seg) return std::nullopt;
  m_.WriteBlock(Machine::Linear(*seg, 0), block.data(), block.size());
  m_.Charge(dos_cost::Copy(block.size()));
  return seg;
}

void Dos::BuildPsp(uint16_t psp, uint16_t blockEnd, uint16_t parent, uint16_t env,
                   const std::string& tail) {
  uint32_t at = Machine::Linear(psp, 0);
  for (int i = 0; i < psp::kSize; ++i) m_.Write8(at + i, 0);
  m_.Write8(at + psp::kInt20, 0xCD);
  m_.Write8(at + psp::kInt20 + 1, 0x20);
  m_.Write16(at + psp::kMemoryEnd, blockEnd);
  auto putVector = [&](uint16_t offset, uint8_t number) {
    FarPtr v = m_.Vector(number);
    m_.Write16(at + offset, v.offset);
    m_.Write16(at + offset + layout::kFarSegment, v.segment);
  };
  putVector(psp::kTerminate, 0x22);
  putVector(psp::kCtrlBreak, 0x23);
  putVector(psp::kCriticalError, 0x24);
  m_.Write16(at + psp::kParent, parent ? parent : psp);
  // Handles: a child inherits its parent's first 20; a process from outside gets the five
  // devices.
  for (uint16_t h = 0; h < HandleTable::kInPrefix; ++h)
    m_.Write8(at + psp::kHandles + h, HandleTable::kFree);
  if (parent && processes_.count(parent)) {
    HandleTable from(m_, parent);
    for (uint16_t h = 0; h < HandleTable::kInPrefix; ++h) {
      uint8_t s = from.Raw(h);
      if (files_->Get(s)) {
        files_->Retain(s);
        m_.Write8(at + psp::kHandles + h, s);
      }
    }
  } else {
    const char* devices[] = {"CON", "CON", "CON", "AUX", "PRN"};
    for (uint16_t h = 0; h < 5; ++h) {
      int s = files_->Add(DeviceFile(devices[h]));
      if (s >= 0) m_.Write8(at + psp::kHandles + h, uint8_t(s));
    }
  }
  m_.Write16(at + psp::kEnvironment, env);
  HandleTable(m_, psp).Place({psp, psp::kHandles}, HandleTable::kInPrefix);
  m_.Write16(at + psp::kPrevious, 0xFFFF);
  m_.Write16(at + psp::kPrevious + layout::kFarSegment, 0xFFFF);
  // MS-DOS's way in for CP/M's CALL 5; the call's offset doubles as the size of the program's
  // segment that CP/M programs read at offset 6.
  const uint8_t farCall[] = {0x9A, uint8_t(kCpmCall.offset), uint8_t(kCpmCall.offset >> 8),
                             uint8_t(kCpmCall.segment), uint8_t(kCpmCall.segment >> 8)};
  m_.WriteBlock(at + psp::kFarCall, farCall, sizeof farCall);
  m_.Write16(at + psp::kDosVersion, 0x0005);
  m_.Write8(at + psp::kDosCall, 0xCD);
  m_.Write8(at + psp::kDosCall + 1, 0x21);
  m_.Write8(at + psp::kDosCall + 2, 0xCB);
  for (uint32_t fcb : {psp::kFcb1, psp::kFcb2}) {
    for (int i = 1; i <= 11; ++i) m_.Write8(at + fcb + i, ' ');
  }
  std::string t = tail.substr(0, psp::kTailCapacity - 1);
  m_.Write8(at + psp::kTail, uint8_t(t.size()));
  m_.WriteBlock(at + psp::kTailText, t.data(), t.size());
  m_.Write8(at + psp::kTailText + uint32_t(t.size()), 0x0D);
}

std::optional<Dos::Loaded> Dos::Load(const DosPath& path, const std::vector<uint8_t>& image,
                                     uint16_t envSegment, const std::string& tail, uint16_t parent,
                                     uint16_t* error, std::string* reason) {
  auto fail = [&](uint16_t code, std::string why) -> std::optional<Loaded> {
    *error = code;
    if (reason) *reason = std::move(why);
    return std::nullopt;
  };
  Loaded loaded;
  uint16_t largest = LargestFree();
  if (!IsExe(image.data(), image.size())) {
    if (image.size() > kMaxComSize) {
      return fail(dos_error::kNoMemory, "program too large for a .COM");
    }
    uint32_t needed = (psp::kSize + uint32_t(image.size()) + 0x100 + 15) / 16;
    if (largest < needed) return fail(dos_error::kNoMemory, "not enough memory for the program");
    auto psp = Allocate(largest, 0xFFFF, nullptr);
    if (!psp) return fail(dos_error::kNoMemory, "not enough memory for the program");
    loaded.psp = *psp;
    m_.WriteBlock(Machine::Linear(*psp, psp::kSize), image.data(), image.size());
    uint16_t top = largest >= 0x1000 ? 0xFFFE : uint16_t(largest * 16 - 2);
    m_.Write16(Machine::Linear(*psp, top), 0);
    loaded.cs = loaded.ss = *psp;
    loaded.ip = psp::kSize;
    loaded.sp = top;
    BuildPsp(*psp, uint16_t(*psp + largest), parent, envSegment, tail);
  } else {
    if (image.size() < exe::kSize) {
      return fail(dos_error::kBadFormat, "malformed EXE header (too short)");
    }
    uint16_t lastPage = Word(image, exe::kLastPageBytes);
    uint16_t pages = Word(image, exe::kPages);
    uint16_t relocations = Word(image, exe::kRelocations);
    uint16_t headerParas = Word(image, exe::kHeaderParagraphs);
    uint16_t minAlloc = Word(image, exe::kMinAlloc);
    uint16_t maxAlloc = Word(image, exe::kMaxAlloc);
    uint16_t ss = Word(image, exe::kSs);
    uint16_t sp = Word(image, exe::kSp);
    uint16_t ip = Word(image, exe::kIp);
    uint16_t cs = Word(image, exe::kCs);
    uint16_t relocTable = Word(image, exe::kRelocationTable);
    const uint32_t page = exe::kPageSize;
    if (lastPage >= page || pages == 0) {
      return fail(dos_error::kBadFormat, "malformed EXE header (bad page counts)");
    }
    uint32_t fileSize = pages * page - (lastPage ? page - lastPage : 0u);
    uint32_t headerSize = headerParas * 16u;
    if (headerSize < exe::kSize || headerSize > image.size() || headerSize > fileSize) {
      return fail(dos_error::kBadFormat, "malformed EXE header (bad header size)");
    }
    fileSize = std::min<uint32_t>(fileSize, uint32_t(image.size()));
    uint32_t loadSize = fileSize - headerSize;
    if (uint32_t(relocTable) + relocations * uint32_t(exe::kRelocationSize) > image.size()) {
      return fail(dos_error::kBadFormat, "malformed EXE header (relocation table outside file)");
    }
    uint32_t loadParas = (loadSize + 15) / 16;
    uint32_t needed = psp::kParagraphs + loadParas + minAlloc;
    if (needed > 0xFFFF || largest < needed) {
      return fail(dos_error::kNoMemory, "not enough memory for the program");
    }
    uint32_t wanted = std::max<uint32_t>(
        needed, std::min<uint32_t>(psp::kParagraphs + loadParas + maxAlloc, largest));
    if (maxAlloc == 0) wanted = largest;
    for (uint16_t i = 0; i < relocations; ++i) {
      size_t at = relocTable + i * size_t(exe::kRelocationSize);
      uint32_t target = Word(image, at) + Word(image, at + layout::kFarSegment) * 16u;
      if (target + 2 > loadSize) {
        return fail(dos_error::kBadFormat, "malformed EXE header (relocation outside image)");
      }
    }
    if (uint32_t(ip) + cs * 16u >= std::max<uint32_t>(loadSize, 1) + minAlloc * 16u) {
      return fail(dos_error::kBadFormat, "malformed EXE header (entry point outside program)");
    }
    auto psp = Allocate(uint16_t(wanted), 0xFFFF, nullptr);
    if (!psp) return fail(dos_error::kNoMemory, "not enough memory for the program");
    uint16_t start = uint16_t(*psp + psp::kParagraphs);
    m_.WriteBlock(Machine::Linear(start, 0), image.data() + headerSize, loadSize);
    for (uint16_t i = 0; i < relocations; ++i) {
      size_t at = relocTable + i * size_t(exe::kRelocationSize);
      uint32_t target =
          Machine::Linear(uint16_t(start + Word(image, at + layout::kFarSegment)), Word(image, at));
      m_.Write16(target, uint16_t(m_.Read16(target) + start));
    }
    loaded.psp = *psp;
    loaded.cs = uint16_t(start + cs);
    loaded.ip = ip;
    loaded.ss = uint16_t(start + ss);
    loaded.sp = sp;
    BuildPsp(*psp, uint16_t(*psp + wanted), parent, envSegment, tail);
  }
  // The blocks belong to the new process; its name goes into the block header as DOS 4+ does.
  m_.Write16(Machine::Linear(uint16_t(loaded.psp - 1), mcb::kOwner), loaded.psp);
  if (envSegment) m_.Write16(Machine::Linear(uint16_t(envSegment - 1), mcb::kOwner), loaded.psp);
  std::string name = path.Name().substr(0, path.Name().find('.'));
  for (int i = 0; i < mcb::kNameSize; ++i) {
    m_.Write8(Machine::Linear(uint16_t(loaded.psp - 1), uint16_t(mcb::kName + i)),
              i < int(name.size()) ? uint8_t(name[i]) : 0);
  }
  return loaded;
}

void Dos::StartProcess(const Loaded& loaded) {
  currentPsp_ = loaded.psp;
  dtaSegment_ = loaded.psp;
  dtaOffset_ = psp::kTail;
  m_.set_seg(Seg::kDs, loaded.psp);
  m_.set_seg(Seg::kEs, loaded.psp);
  m_.set_seg(Seg::kSs, loaded.ss);
  m_.set_sp(loaded.sp);
  // AL and AH say whether the drives of the FCBs at 5Ch and 6Ch are there (FFh: not).
  uint16_t ax = 0;
  for (auto [fcb, bad] :
       {std::pair<uint16_t, uint16_t>{psp::kFcb1, 0x00FF}, {psp::kFcb2, 0xFF00}}) {
    uint8_t drive = m_.Read8(Machine::Linear(loaded.psp, fcb));
    if (drive != 0 && (drive > 26 || !drives_->Exists(char('A' + drive - 1)))) ax |= bad;
  }
  m_.set_ax(ax);
  m_.set_bx(0);
  m_.set_cx(0x00FF);
  m_.set_dx(loaded.psp);
  m_.set_si(loaded.ip);
  m_.set_di(loaded.sp);
  m_.set_bp(0x091C);
  m_.set_flags(layout::flags::kInterrupt | layout::flags::kAlwaysOne);
  m_.Jump(loaded.cs, loaded.ip);
}

Dos::NativeProcess Dos::CreateNativeProcess() {
  NativeProcess np;
  auto psp = Allocate(0x1000, 0xFFFF, nullptr);
  if (!psp) return np;
  std::vector<std::string> strings;
  for (const auto& [name, value] : environment_) strings.push_back(name + "=" + value);
  std::string path = std::string(1, drives_->current()) + ":\\NATIVE.COM";
  auto env = BuildEnvironment(strings, path, *psp);
  m_.Write16(Machine::Linear(uint16_t(*psp - 1), mcb::kOwner), *psp);
  BuildPsp(*psp, uint16_t(*psp + 0x1000), 0, env.value_or(0), "");
  auto p = std::make_unique<Process>();
  p->psp = *psp;
  p->native = true;
  processes_[*psp] = std::move(p);
  currentPsp_ = *psp;
  dtaSegment_ = *psp;
  dtaOffset_ = psp::kTail;
  np.psp = *psp;
  np.environment = env.value_or(0);
  return np;
}

bool Dos::StartProgram(const std::string& dosPath, const std::string& tail, std::string* error) {
  uint16_t code = 0;
  auto path = drives_->Resolve(dosPath, &code, false);
  if (!path) {
    *error = code == dos_error::kInvalidDrive ? "drive of " + dosPath + " is not mapped"
                                              : "bad program name " + dosPath;
    return false;
  }
  // A name without extension is looked up as .COM, then .EXE, as the command processor does.
  // Each look goes through the drive's confined walk, so a link never leads outside it.
  auto isFile = [&](const auto& host, const DosPath& at) {
    if (!host) return false;
    auto st = drives_->Stat(at.drive, *host);
    return st && S_ISREG(st->st_mode);
  };
  auto host = drives_->Locate(*path, &code);
  if (!path->parts.empty() && path->Name().find('.') == std::string::npos) {
    for (const char* ext : {".COM", ".EXE"}) {
      DosPath candidate = *path;
      candidate.parts.back() += ext;
      auto found = drives_->Locate(candidate, &code);
      if (isFile(found, candidate)) {
        *path = candidate;
        host = found;
        break;
      }
    }
  }
  if (!isFile(host, *path)) {
    *error = "program not found: " + path->Text();
    return false;
  }
  std::string name = path->Name();
  std::string ext = name.substr(std::min(name.size(), name.rfind('.')));
  if (ext != ".COM" && ext != ".EXE") {
    *error = "not a program (neither .COM nor .EXE): " + path->Text();
    return false;
  }
  std::string reason;
  auto image = ReadProgram(*path, *host, &code, &reason);
  if (!image) {
    *error = reason + ": " + path->Text();
    return false;
  }
  if (!MemoryChainIntact()) {
    *error = "memory control blocks destroyed";
    return false;
  }
  std::vector<std::string> strings;
  for (const auto& [variable, value] : environment_) strings.push_back(variable + "=" + value);
  auto env = BuildEnvironment(strings, path->Text(), 0xFFFF);
  if (!env) {
    *error = "not enough memory for the environment";
    return false;
  }
  auto loaded = Load(*path, *image, *env, tail, 0, &code, &reason);
  if (!loaded) {
    Free(*env);
    *error = reason + ": " + path->Text();
    return false;
  }
  // The first two arguments as FCBs, as COMMAND.COM parses them: the second from where the
  // first ended.
  FarPtr from{loaded->psp, psp::kTailText};
  for (uint16_t fcb : {psp::kFcb1, psp::kFcb2}) {
    ParseIntoFcb(from, {loaded->psp, fcb}, 0x01, &from);
  }
  auto p = std::make_unique<Process>();
  p->psp = loaded->psp;
  processes_[loaded->psp] = std::move(p);
  StartProcess(*loaded);
  // A COMMAND.COM started from outside is the built-in command processor, as a process.
  if (name == "COMMAND.COM") m_.Jump(commandTrap_.segment, commandTrap_.offset);
  return true;
}

void Dos::RunCommandProcess() {
  // It keeps 1 KiB with its stack inside, leaving the memory to the programs it runs.
  uint16_t psp = currentPsp_;
  uint16_t largest = 0;
  Resize(psp, 0x40, &largest);
  m_.set_seg(Seg::kSs, psp);
  m_.set_sp(0x03FE);
  uint32_t at = Machine::Linear(psp, psp::kTail);
  std::string tail(std::min<uint8_t>(m_.Read8(at), psp::kTailCapacity - 1), '\0');
  m_.ReadBlock(at + 1, tail.data(), tail.size());
  int status = RunCommandProcessor(*this, tail);
  if (!m_.stopped()) Terminate(uint8_t(status), 0, std::nullopt);
}

void Dos::Exec() {
  if (m_.al() != 0) {
    m_.Fail(dos_error::kInvalidFunction);
    return;
  }
  if (!MemoryChainIntact()) {
    m_.Fail(dos_error::kMcbDestroyed);
    return;
  }
  std::string text = ReadFarString(m_, {m_.ds(), m_.dx()}, 128);
  uint16_t code = 0;
  auto path = drives_->Resolve(text, &code, false);
  if (!path) {
    m_.Fail(code == dos_error::kInvalidDrive ? dos_error::kFileNotFound : code);
    return;
  }
  auto host = drives_->Locate(*path, &code);
  auto st = host ? drives_->Stat(path->drive, *host) : std::nullopt;
  if (!st || !S_ISREG(st->st_mode)) {
    m_.Fail(host ? dos_error::kFileNotFound : code);
    return;
  }
  uint32_t block = Machine::Linear(m_.es(), m_.bx());
  uint16_t envSegment = m_.Read16(block + exec::kEnvironment);
  FarPtr tailPtr{m_.Read16(block + exec::kTail + layout::kFarSegment),
                 m_.Read16(block + exec::kTail)};
  uint8_t tailLength = std::min<uint8_t>(m_.Read8(tailPtr.linear()), psp::kTailCapacity - 1);
  std::string tail;
  for (uint8_t i = 0; i < tailLength; ++i) {
    char c = char(m_.Read8(tailPtr.linear() + 1 + i));
    if (c == '\r') break;
    tail += c;
  }
  if (path->Name() == "COMMAND.COM") {
    // Any file named COMMAND.COM is served by the built-in command processor.
    int status = RunCommandProcessor(*this, tail);
    lastReturnCode_ = uint16_t(status & 0xFF);
    if (!m_.stopped()) m_.Succeed();
    return;
  }
  std::string reason;
  auto image = ReadProgram(*path, *host, &code, &reason);
  if (!image) {
    m_.Fail(code);
    return;
  }
  std::vector<std::string> strings =
      envSegment ? EnvironmentStrings(envSegment)
                 : EnvironmentStrings(m_.Read16(Machine::Linear(currentPsp_, psp::kEnvironment)));
  auto env = BuildEnvironment(strings, path->Text(), currentPsp_);
  if (!env) {
    m_.Fail(dos_error::kNoMemory);
    return;
  }
  auto loaded = Load(*path, *image, *env, tail, currentPsp_, &code, nullptr);
  if (!loaded) {
    Free(*env);
    m_.Fail(code);
    return;
  }
  // The FCBs the parameter block points at go into the prefix.
  for (auto [field, fcb] :
       {std::pair{exec::kFcb1, psp::kFcb1}, std::pair{exec::kFcb2, psp::kFcb2}}) {
    uint8_t bytes[16];
    ReadFar(m_, {m_.Read16(block + field + layout::kFarSegment), m_.Read16(block + field)}, bytes,
            sizeof bytes);
    m_.WriteBlock(Machine::Linear(loaded->psp, fcb), bytes, sizeof bytes);
  }
  auto p = std::make_unique<Process>();
  p->psp = loaded->psp;
  p->parent = currentPsp_;
  m_.Succeed();
  p->resume = m_.SaveCpu();
  p->dtaSegment = dtaSegment_;
  p->dtaOffset = dtaOffset_;
  m_.Write16(Machine::Linear(currentPsp_, psp::kSavedStack), m_.sp());
  m_.Write16(Machine::Linear(currentPsp_, psp::kSavedStack + layout::kFarSegment), m_.ss());
  processes_[loaded->psp] = std::move(p);
  StartProcess(*loaded);
}

void Dos::Terminate(uint8_t code, uint8_t type, std::optional<uint16_t> keepParagraphs) {
  uint16_t psp = currentPsp_;
  auto it = processes_.find(psp);
  uint32_t at = Machine::Linear(psp, 0);
  auto vectorAt = [&](uint16_t offset) {
    return FarPtr{m_.Read16(at + offset + layout::kFarSegment), m_.Read16(at + offset)};
  };
  if (psp) {
    m_.SetVector(0x22, vectorAt(psp::kTerminate));
    m_.SetVector(0x23, vectorAt(psp::kCtrlBreak));
    m_.SetVector(0x24, vectorAt(psp::kCriticalError));
  }
  if (!MemoryChainIntact()) {
    // DOS halts the machine here ("Memory allocation error").
    m_.RequestStop(Stop::kBroken, 126, "dospc: memory control blocks destroyed");
    return;
  }
  if (keepParagraphs) {
    uint16_t ignored = 0;
    Resize(psp, std::max<uint16_t>(*keepParagraphs, 6), &ignored);
  } else if (psp) {
    CloseAllHandles(psp);
    FreeOwnedBy(psp);
  }
  lastReturnCode_ = uint16_t((type << 8) | code);
  if (it == processes_.end() || it->second->parent == 0 || !processes_.count(it->second->parent)) {
    if (it != processes_.end()) processes_.erase(it);
    currentPsp_ = 0;
    m_.RequestStop(Stop::kExit, code);
    return;
  }
  std::unique_ptr<Process> p = std::move(it->second);
  processes_.erase(it);
  currentPsp_ = p->parent;
  dtaSegment_ = p->dtaSegment;
  dtaOffset_ = p->dtaOffset;
  m_.RestoreCpu(p->resume);
  m_.SetFlag(layout::flags::kCarry, false);
}

}  // namespace pc
