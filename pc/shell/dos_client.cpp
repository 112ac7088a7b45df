#include "pc/shell/dos_client.h"

#include <algorithm>

#include "layouts/dos.h"
#include "layouts/flags.h"
#include "pc/dos/dos.h"

namespace pc {

namespace {

namespace exec = layout::exec;
namespace find = layout::find;

// The block: two paths, a disk transfer area, an EXEC parameter block, a command tail and a
// buffer for reads and typed lines.
constexpr uint16_t kParagraphs = 0x100;
constexpr uint16_t kPathA = 0x000;
constexpr uint16_t kPathB = 0x080;
constexpr uint16_t kDta = 0x100;
constexpr uint16_t kExecBlock = 0x180;
constexpr uint16_t kTail = 0x200;
constexpr uint16_t kFcb = 0x290;
// The Ctrl-Break handler: it notes the break in its flag byte and returns with the carry set
// (DOS ends the program that was interrupted) while a program runs, clear otherwise.
constexpr uint16_t kBreakHandler = 0x2C0;
constexpr uint16_t kBreakCarry = kBreakHandler + 6;
constexpr uint16_t kBreakFlag = 0x2D0;
constexpr uint8_t kStc = 0xF9;
constexpr uint8_t kClc = 0xF8;
// DOS's error for a write that could not be made whole.
constexpr uint16_t kWriteFault = 0x1D;
// The longest environment read or built.
constexpr size_t kEnvironmentLimit = 0x8000;
constexpr uint16_t kBuffer = 0x300;
constexpr uint16_t kBufferSize = 0x0D00;

}  // namespace

DosClient::DosClient(Dos& dos) : m_(dos.machine()) {
  Regs r;
  r.ax = 0x4800;
  r.bx = kParagraphs;
  if (Call(r) == 0) segment_ = r.ax;
}

DosClient::~DosClient() {
  if (!segment_ || m_.stopped()) return;
  ReleaseBreaks();
  Regs r;
  r.ax = 0x4900;
  r.es = segment_;
  Call(r);
}

uint16_t DosClient::Call(Regs& r) {
  uint16_t flags = m_.CallInterrupt(0x21, r);
  if (m_.stopped()) return dos_error::kInvalidFunction;
  return (flags & layout::flags::kCarry) ? r.ax : 0;
}

uint16_t DosClient::Put(uint16_t offset, const std::string& text) {
  std::string s = text.substr(0, 127);
  m_.WriteBlock(Machine::Linear(segment_, offset), s.c_str(), s.size() + 1);
  return offset;
}

uint16_t DosClient::PathCall(uint16_t ax, const std::string& path) {
  Regs r;
  r.ax = ax;
  r.ds = segment_;
  r.dx = Put(kPathA, path);
  return Call(r);
}

uint16_t DosClient::Delete(const std::string& path) {
  return PathCall(0x4100, path);
}

uint16_t DosClient::MakeDirectory(const std::string& path) {
  return PathCall(0x3900, path);
}

uint16_t DosClient::RemoveDirectory(const std::string& path) {
  return PathCall(0x3A00, path);
}

uint16_t DosClient::ChangeDirectory(const std::string& path) {
  return PathCall(0x3B00, path);
}

uint16_t DosClient::Rename(const std::string& from, const std::string& to) {
  Regs r;
  r.ax = 0x5600;
  r.ds = segment_;
  r.dx = Put(kPathA, from);
  r.es = segment_;
  r.di = Put(kPathB, to);
  return Call(r);
}

uint16_t DosClient::SelectDrive(char drive) {
  Regs r;
  r.ax = 0x0E00;
  r.dx = uint16_t(std::toupper(static_cast<unsigned char>(drive)) - 'A');
  Call(r);
  return CurrentDrive() == std::toupper(static_cast<unsigned char>(drive))
             ? 0
             : dos_error::kInvalidDrive;
}

char DosClient::CurrentDrive() {
  Regs r;
  r.ax = 0x1900;
  Call(r);
  return char('A' + (r.ax & 0xFF));
}

std::optional<std::string> DosClient::CurrentDirectory(char drive) {
  Regs r;
  r.ax = 0x4700;
  r.dx = drive ? uint16_t(std::toupper(static_cast<unsigned char>(drive)) - 'A' + 1) : 0;
  r.ds = segment_;
  r.si = kPathA;
  if (Call(r) != 0) return std::nullopt;
  char letter = drive ? char(std::toupper(static_cast<unsigned char>(drive))) : CurrentDrive();
  return std::string(1, letter) + ":\\" + m_.ReadString(Machine::Linear(segment_, kPathA), 64);
}

std::optional<uint64_t> DosClient::FreeBytes(char drive) {
  Regs r;
  r.ax = 0x3600;
  r.dx = drive ? uint16_t(std::toupper(static_cast<unsigned char>(drive)) - 'A' + 1) : 0;
  Call(r);
  if (r.ax == 0xFFFF) return std::nullopt;
  return uint64_t(r.ax) * r.bx * r.cx;
}

uint16_t DosClient::ReadFile(const std::string& path, std::string* contents, size_t limit) {
  Regs r;
  r.ax = 0x3D00;
  r.ds = segment_;
  r.dx = Put(kPathA, path);
  if (uint16_t e = Call(r)) return e;
  const uint16_t handle = r.ax;
  uint16_t error = 0;
  while (contents->size() < limit) {
    std::string chunk;
    if ((error = Read(handle, limit - contents->size(), &chunk)) != 0 || chunk.empty()) break;
    *contents += chunk;
  }
  Regs rc;
  rc.ax = 0x3E00;
  rc.bx = handle;
  Call(rc);
  return error;
}

uint16_t DosClient::Read(uint16_t handle, size_t count, std::string* data) {
  Regs r;
  r.ax = 0x3F00;
  r.bx = handle;
  r.cx = uint16_t(std::min<size_t>(kBufferSize, count));
  r.ds = segment_;
  r.dx = kBuffer;
  if (uint16_t e = Call(r)) return e;
  data->assign(r.ax, '\0');
  m_.ReadBlock(Machine::Linear(segment_, kBuffer), data->data(), data->size());
  return 0;
}

std::string DosClient::ReadText(uint16_t handle, size_t limit) {
  std::string text;
  for (std::string chunk; text.size() < limit && !m_.stopped();) {
    if (Read(handle, limit - text.size(), &chunk) != 0 || chunk.empty()) break;
    size_t mark = chunk.find('\x1A');
    text += chunk.substr(0, mark == std::string::npos ? mark : mark + 1);
    if (mark != std::string::npos) break;
  }
  return text;
}

std::vector<DosClient::Found> DosClient::Find(const std::string& pattern, uint8_t attributes,
                                              uint16_t* error) {
  std::vector<Found> found;
  // The caller's transfer area comes back afterwards.
  Regs get;
  get.ax = 0x2F00;
  Call(get);
  Regs set;
  set.ax = 0x1A00;
  set.ds = segment_;
  set.dx = kDta;
  Call(set);
  Regs r;
  r.ax = 0x4E00;
  r.cx = attributes;
  r.ds = segment_;
  r.dx = Put(kPathA, pattern);
  *error = Call(r);
  while (*error == 0) {
    uint32_t at = Machine::Linear(segment_, kDta);
    Found f;
    f.attributes = m_.Read8(at + find::kAttribute);
    f.time = m_.Read16(at + find::kTime);
    f.date = m_.Read16(at + find::kDate);
    f.size = m_.Read16(at + find::kSize) | uint32_t(m_.Read16(at + find::kSize + 2)) << 16;
    f.name = m_.ReadString(at + find::kName, find::kNameSize);
    found.push_back(f);
    Regs next;
    next.ax = 0x4F00;
    if (Call(next) != 0) break;
  }
  Regs back;
  back.ax = 0x1A00;
  back.ds = get.es;
  back.dx = get.bx;
  Call(back);
  return found;
}

std::optional<std::string> DosClient::ReadLine() {
  uint32_t at = Machine::Linear(segment_, kBuffer);
  m_.Write8(at, 128);
  m_.Write8(at + 1, 0);
  Regs r;
  r.ax = 0x0A00;
  r.ds = segment_;
  r.dx = kBuffer;
  Call(r);
  if (m_.stopped()) return std::nullopt;
  std::string line(m_.Read8(at + 1), '\0');
  m_.ReadBlock(at + 2, line.data(), line.size());
  return line;
}

std::optional<uint8_t> DosClient::Exec(const std::string& path, const std::string& tail,
                                       uint16_t* error, const std::vector<std::string>* environment,
                                       bool* broken) {
  std::string t = tail.substr(0, layout::psp::kTailCapacity - 1);
  uint32_t tailAt = Machine::Linear(segment_, kTail);
  m_.Write8(tailAt, uint8_t(t.size()));
  m_.WriteBlock(tailAt + 1, t.data(), t.size());
  m_.Write8(tailAt + 1 + uint32_t(t.size()), 0x0D);
  // The first two arguments as FCBs, parsed as COMMAND.COM parses them: the second from where
  // the first ended.
  for (uint16_t i = 0; i < 0x20; ++i) m_.Write8(Machine::Linear(segment_, kFcb + i), 0);
  uint16_t from = kTail + 1;
  for (uint16_t fcb : {kFcb, uint16_t(kFcb + 0x10)}) {
    Regs parse;
    parse.ax = 0x2901;
    parse.ds = parse.es = segment_;
    parse.si = from;
    parse.di = fcb;
    Call(parse);
    from = parse.si;
  }
  // The environment given: strings, an empty one, in a block of its own.
  uint16_t envSegment = 0;
  if (environment) {
    std::string block;
    for (const auto& e : *environment) {
      if (block.size() + e.size() + 2 > kEnvironmentLimit) break;
      block += e + '\0';
    }
    block += '\0';
    Regs a;
    a.ax = 0x4800;
    a.bx = uint16_t((block.size() + 15) / 16);
    if (uint16_t e = Call(a)) {
      *error = e;
      return std::nullopt;
    }
    envSegment = a.ax;
    m_.WriteBlock(Machine::Linear(envSegment, 0), block.data(), block.size());
  }
  auto freeEnvironment = [&] {
    if (!envSegment || m_.stopped()) return;
    Regs f;
    f.ax = 0x4900;
    f.es = envSegment;
    Call(f);
  };
  uint32_t block = Machine::Linear(segment_, kExecBlock);
  m_.Write16(block + exec::kEnvironment, envSegment);  // 0: the caller's environment
  m_.Write16(block + exec::kTail + layout::kFarOffset, kTail);
  m_.Write16(block + exec::kTail + layout::kFarSegment, segment_);
  m_.Write16(block + exec::kFcb1 + layout::kFarOffset, kFcb);
  m_.Write16(block + exec::kFcb1 + layout::kFarSegment, segment_);
  m_.Write16(block + exec::kFcb2 + layout::kFarOffset, kFcb + 0x10);
  m_.Write16(block + exec::kFcb2 + layout::kFarSegment, segment_);
  Regs r;
  r.ax = 0x4B00;
  r.ds = segment_;
  r.dx = Put(kPathA, path);
  r.es = segment_;
  r.bx = kExecBlock;
  if (catching_) m_.Write8(Machine::Linear(segment_, kBreakCarry), kStc);
  *error = Call(r);
  if (catching_ && !m_.stopped()) m_.Write8(Machine::Linear(segment_, kBreakCarry), kClc);
  freeEnvironment();
  if (*error != 0) return std::nullopt;
  Regs code;
  code.ax = 0x4D00;
  Call(code);
  if (broken) *broken = (code.ax >> 8) == 1;
  return uint8_t(code.ax);
}

std::optional<uint8_t> DosClient::ReadKey() {
  Regs r;
  r.ax = 0x0800;
  Call(r);
  if (m_.stopped()) return std::nullopt;
  return uint8_t(r.ax);
}

uint16_t DosClient::Write(uint16_t handle, const std::string& text, bool always) {
  if (text.empty() && always) {
    Regs r;
    r.ax = 0x4000;
    r.bx = handle;
    r.cx = 0;
    r.ds = segment_;
    r.dx = kBuffer;
    return Call(r);
  }
  for (size_t done = 0; done < text.size();) {
    size_t n = std::min<size_t>(kBufferSize, text.size() - done);
    m_.WriteBlock(Machine::Linear(segment_, kBuffer), text.data() + done, n);
    Regs r;
    r.ax = 0x4000;
    r.bx = handle;
    r.cx = uint16_t(n);
    r.ds = segment_;
    r.dx = kBuffer;
    if (uint16_t e = Call(r)) return e;
    if (r.ax < n) return kWriteFault;  // the disk is full
    done += n;
  }
  return 0;
}

uint16_t DosClient::Open(const std::string& path, uint8_t mode, uint16_t* handle) {
  Regs r;
  r.ax = uint16_t(0x3D00 | mode);
  r.ds = segment_;
  r.dx = Put(kPathA, path);
  uint16_t e = Call(r);
  if (e == 0) *handle = r.ax;
  return e;
}

uint16_t DosClient::Create(const std::string& path, uint16_t* handle) {
  Regs r;
  r.ax = 0x3C00;
  r.cx = 0;
  r.ds = segment_;
  r.dx = Put(kPathA, path);
  uint16_t e = Call(r);
  if (e == 0) *handle = r.ax;
  return e;
}

uint16_t DosClient::SeekEnd(uint16_t handle) {
  Regs r;
  r.ax = 0x4202;
  r.bx = handle;
  return Call(r);
}

uint16_t DosClient::Close(uint16_t handle) {
  Regs r;
  r.ax = 0x3E00;
  r.bx = handle;
  return Call(r);
}

uint16_t DosClient::Duplicate(uint16_t handle, uint16_t* copy) {
  Regs r;
  r.ax = 0x4500;
  r.bx = handle;
  uint16_t e = Call(r);
  if (e == 0) *copy = r.ax;
  return e;
}

uint16_t DosClient::ForceDuplicate(uint16_t handle, uint16_t onto) {
  Regs r;
  r.ax = 0x4600;
  r.bx = handle;
  r.cx = onto;
  return Call(r);
}

std::vector<std::string> DosClient::EnvironmentStrings() {
  std::vector<std::string> out;
  Regs r;
  r.ax = 0x6200;
  Call(r);
  uint16_t env = m_.Read16(Machine::Linear(r.bx, layout::psp::kEnvironment));
  if (env == 0) return out;
  uint32_t at = Machine::Linear(env, 0);
  for (size_t used = 0; used < kEnvironmentLimit;) {
    std::string s = m_.ReadString(at + uint32_t(used), kEnvironmentLimit - used);
    if (s.empty()) break;
    used += s.size() + 1;
    out.push_back(s);
  }
  return out;
}

void DosClient::CatchBreaks() {
  if (catching_ || !segment_) return;
  const uint8_t code[] = {0x2E, 0xC6, 0x06, uint8_t(kBreakFlag & 0xFF), uint8_t(kBreakFlag >> 8),
                          0x01, kClc, 0xCB};
  m_.WriteBlock(Machine::Linear(segment_, kBreakHandler), code, sizeof code);
  m_.Write8(Machine::Linear(segment_, kBreakFlag), 0);
  Regs get;
  get.ax = 0x3523;
  Call(get);
  oldBreak_ = {get.es, get.bx};
  Regs set;
  set.ax = 0x2523;
  set.ds = segment_;
  set.dx = kBreakHandler;
  Call(set);
  catching_ = true;
}

void DosClient::ReleaseBreaks() {
  if (!catching_) return;
  catching_ = false;
  Regs set;
  set.ax = 0x2523;
  set.ds = oldBreak_.segment;
  set.dx = oldBreak_.offset;
  Call(set);
}

bool DosClient::TakeBreak() {
  if (!catching_) return false;
  uint32_t flag = Machine::Linear(segment_, kBreakFlag);
  bool seen = m_.Read8(flag) != 0;
  m_.Write8(flag, 0);
  return seen;
}

}  // namespace pc
