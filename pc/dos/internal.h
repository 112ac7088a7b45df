// Records DOS keeps per open file, per process and per directory search (private to pc/dos).
#pragma once

#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pc/dos/dos.h"

namespace pc {

struct Dos::OpenFile {
  OpenFile() = default;
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile();  // closes the host file
  enum class Device { kNone, kCon, kNul, kAux, kPrn, kClock };
  Device device = Device::kNone;
  int fd = -1;
  DosPath path;
  std::filesystem::path host;
  uint8_t mode = 0;  // 0 read, 1 write, 2 both
  int refs = 0;
  bool written = false;
  // Of an entry a file control block opened: its drive letter and the 11 characters of its name.
  std::string fcbName;
  // Set by 5701h: the modification time the file keeps when it is closed, whatever was written.
  std::optional<std::time_t> stamp;
};

struct Dos::Process {
  uint16_t psp = 0;
  uint16_t parent = 0;  // 0: started from outside; its end stops the machine
  CpuState resume;      // the parent's CPU at its EXEC call
  uint16_t dtaSegment = 0;
  uint16_t dtaOffset = layout::psp::kTail;
  bool native = false;
};

// A wildcard search walks the shared listing of its folder; should the listing be read again or
// changed meanwhile, it goes on after the name it gave last.
struct Dos::Search {
  char drive = 'C';
  std::filesystem::path folder;
  std::string pattern;  // FCB form
  uint8_t wanted = 0;   // the attributes asked for
  int dots = 0;         // how many of "." and ".." were looked at
  std::weak_ptr<const Listing> listing;
  uint64_t version = 0;  // of `listing` when `next` was found
  size_t next = 0;       // in `listing`
  std::string last;      // the DOS name given last
  uint64_t lastUse = 0;  // which search a full table gives up: the one unused longest
};

// Where MS-DOS's far call at offset 5 of a prefix goes: 1 MiB + C0h, which is 0000:00C0 with
// the address line 20 off and FFFF:00D0 with it on.
inline constexpr FarPtr kCpmCall{0xF01D, 0xFEF0};

// Far memory as the CPU's string instructions reach it: the offset wraps within the segment.
std::string ReadFarString(const Machine& m, FarPtr at, size_t max);
void ReadFar(const Machine& m, FarPtr at, void* to, size_t count);
void WriteFar(Machine& m, FarPtr at, const void* from, size_t count);

}  // namespace pc
