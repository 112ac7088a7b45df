// Private to lib/utils, and used by FILER, which needs whole directory entries: issuing INT 21h,
// and finding files without disturbing the caller's disk transfer area.
#pragma once

#include <stdint.h>

#include "layouts/dos.h"
#include "layouts/flags.h"
#include "platform/seam.h"
#include "runtime/text.h"

namespace utils_dos {

// Issues INT 21h; true when DOS cleared the carry flag.
inline bool Call(platform::Registers& regs) {
  return (platform::Interrupt(0x21, regs) & layout::flags::kCarry) == 0;
}

// Current drive, 0 for A.
inline uint8_t CurrentDrive() {
  platform::Registers regs{};
  regs.ax = 0x1900;
  Call(regs);
  return static_cast<uint8_t>(regs.ax & 0xFF);
}

// Bytes that function 47h may write: the path without its leading backslash, and the NUL.
inline constexpr uint16_t kDosPathSize = 64;

// Writes the current directory of `drive` (0 the current one, 1 for A) without its leading
// backslash into `path`, which holds kDosPathSize bytes; false when DOS does not know the drive.
inline bool CurrentDirectory(uint8_t drive, unsigned char* path) {
  platform::NearBuffer buffer(path, kDosPathSize, true);
  platform::Registers regs{};
  regs.ax = 0x4700;
  regs.dx = drive;
  regs.ds = buffer.segment();
  regs.si = buffer.offset();
  return Call(regs);
}

// Deletes one file (function 41h); true on success.
inline bool Delete(const char* name) {
  platform::NearBuffer path(name, static_cast<uint16_t>(strlen(name) + 1));
  platform::Registers regs{};
  regs.ax = 0x4100;
  regs.ds = path.segment();
  regs.dx = path.offset();
  return Call(regs);
}

// Points the disk transfer area at a find record of its own while it lives and puts back the
// one it found. DOS writes the record in place; Current() reads it out.
class FindArea {
 public:
  FindArea() : record_{}, buffer_(&record_, sizeof record_, true) {
    platform::Registers regs{};
    regs.ax = 0x2F00;
    Call(regs);
    savedSegment_ = regs.es;
    savedOffset_ = regs.bx;
    regs = {};
    regs.ax = 0x1A00;
    regs.ds = buffer_.segment();
    regs.dx = buffer_.offset();
    Call(regs);
  }
  ~FindArea() {
    platform::Registers regs{};
    regs.ax = 0x1A00;
    regs.ds = savedSegment_;
    regs.dx = savedOffset_;
    Call(regs);
  }
  FindArea(const FindArea&) = delete;
  FindArea& operator=(const FindArea&) = delete;

  // Find first: `pattern` with the extra `attributes` (hidden, system, directory).
  bool First(const char* pattern, uint8_t attributes) {
    platform::NearBuffer name(pattern, static_cast<uint16_t>(strlen(pattern) + 1));
    platform::Registers regs{};
    regs.ax = 0x4E00;
    regs.cx = attributes;
    regs.ds = name.segment();
    regs.dx = name.offset();
    return Call(regs);
  }
  bool Next() {
    platform::Registers regs{};
    regs.ax = 0x4F00;
    return Call(regs);
  }
  // The record of the last match, read from where DOS wrote it.
  const layout::find::Record& Current() {
    platform::CopyFromFar(&found_, buffer_.segment(), buffer_.offset(), sizeof found_);
    return found_;
  }

 private:
  layout::find::Record record_;
  layout::find::Record found_{};
  platform::NearBuffer buffer_;
  uint16_t savedSegment_ = 0;
  uint16_t savedOffset_ = 0;
};

}  // namespace utils_dos
