// Records DOS keeps per open file, per process and per directory search (private to pc/dos).
#pragma once

#include <filesystem>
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
};

struct Dos::Process {
  uint16_t psp = 0;
  uint16_t parent = 0;  // 0: started from outside; its end stops the machine
  CpuState resume;      // the parent's CPU at its EXEC call
  uint16_t dtaSegment = 0;
  uint16_t dtaOffset = layout::psp::kTail;
  bool native = false;
};

struct Dos::Search {
  std::vector<DirEntry> entries;
  size_t next = 0;
  uint64_t lastUse = 0;  // which search a full table gives up: the one unused longest
};

}  // namespace pc
