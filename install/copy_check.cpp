#include "install/copy_check.h"

#include "install/destination.h"
#include "layouts/dos.h"
#include "layouts/flags.h"
#include "platform/seam.h"
#include "runtime/text.h"

namespace {

// The disk transfer area as find first and next fill it; find next takes DOS's search state in it
// back unchanged.
using FindData = layout::find::Record;

constexpr uint16_t kNormalFiles = 0x0000;

uint32_t SizeOf(const FindData& found) {
  return static_cast<uint32_t>(found.size[0]) | static_cast<uint32_t>(found.size[1]) << 8 |
         static_cast<uint32_t>(found.size[2]) << 16 | static_cast<uint32_t>(found.size[3]) << 24;
}

void SetTransferArea(const platform::NearBuffer& area) {
  platform::Registers regs{};
  regs.ax = 0x1A00;
  regs.ds = area.segment();
  regs.dx = area.offset();
  platform::Interrupt(0x21, regs);
}

// Find first (4Eh) of `pattern` into `found`; FALSE when nothing matches.
bool FindFirst(const char* pattern, FindData& found) {
  platform::NearBuffer area(&found, sizeof found, true);
  SetTransferArea(area);
  platform::NearBuffer name(pattern, static_cast<uint16_t>(strlen(pattern) + 1));
  platform::Registers regs{};
  regs.ax = 0x4E00;
  regs.cx = kNormalFiles;
  regs.ds = name.segment();
  regs.dx = name.offset();
  return (platform::Interrupt(0x21, regs) & layout::flags::kCarry) == 0;
}

// Find next (4Fh) from the search state in `found`; FALSE when no more files match.
bool FindNext(FindData& found) {
  platform::NearBuffer area(&found, sizeof found, true);
  SetTransferArea(area);
  platform::Registers regs{};
  regs.ax = 0x4F00;
  return (platform::Interrupt(0x21, regs) & layout::flags::kCarry) == 0;
}

}  // namespace

BOOLEAN CopyArrived(const char* filesToCopy, const char* target) {
  FindData source{};
  for (bool more = FindFirst(filesToCopy, source); more; more = FindNext(source)) {
    source.name[sizeof source.name - 1] = 0;
    char path[kTargetFileSize];
    BuildTargetFile(target, source.name, path);
    FindData copied{};
    if (!FindFirst(path, copied) || SizeOf(copied) != SizeOf(source)) return FALSE;
  }
  return TRUE;
}
