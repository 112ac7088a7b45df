#include "install/installer.h"
#include "layouts/flags.h"
#include "platform/seam.h"
#include "runtime/text.h"

int16_t MakeDirectory(const char* pathName) {
  platform::NearBuffer name(pathName, static_cast<uint16_t>(strlen(pathName) + 1));
  platform::Registers regs{};
  regs.ax = 0x3900;
  regs.ds = name.segment();
  regs.dx = name.offset();
  return (platform::Interrupt(0x21, regs) & layout::flags::kCarry) != 0 ? -1 : 0;
}
