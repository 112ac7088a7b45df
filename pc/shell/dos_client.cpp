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
    Regs rd;
    rd.ax = 0x3F00;
    rd.bx = handle;
    rd.cx = uint16_t(std::min<size_t>(kBufferSize, limit - contents->size()));
    rd.ds = segment_;
    rd.dx = kBuffer;
    if ((error = Call(rd)) != 0 || rd.ax == 0) break;
    std::string chunk(rd.ax, '\0');
    m_.ReadBlock(Machine::Linear(segment_, kBuffer), chunk.data(), chunk.size());
    *contents += chunk;
  }
  Regs rc;
  rc.ax = 0x3E00;
  rc.bx = handle;
  Call(rc);
  return error;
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
                                       uint16_t* error) {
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
  uint32_t block = Machine::Linear(segment_, kExecBlock);
  m_.Write16(block + exec::kEnvironment, 0);  // the caller's environment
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
  if ((*error = Call(r)) != 0) return std::nullopt;
  Regs code;
  code.ax = 0x4D00;
  Call(code);
  return uint8_t(code.ax);
}

}  // namespace pc
